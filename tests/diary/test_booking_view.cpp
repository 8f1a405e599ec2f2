/*
 * Runs a BookingView against a fake HTTP service and checks what it displays, which requests it
 * sends and in what order. Before a test, init() resets the service, seeds demo data and makes new
 * bindings and a clock; the test then calls open(), or builds the view itself when it must see the
 * state before the first load ends. Replies are scripted ahead of the action that sends the
 * request, often with a delay so that two events overlap in a known order. Request counts are
 * compared with a baseline taken after open(), and a short wait before a final check gives an
 * unwanted extra request time to show up.
 */
#include "client/wexa_mac_config.h"
#include "diary/booked_notice.h"
#include "diary/booking_rules.h"
#include "diary/booking_settings.h"
#include "diary/booking_share_card.h"
#include "diary/booking_sheet.h"
#include "diary/booking_view.h"
#include "diary/day_box.h"
#include "diary/fact.h"
#include "diary/settings_menu.h"
#include "diary/toggle_switch.h"
#include "diary/working_week_card.h"
#include "diary_doubles.h"
#include "fake_booking_service.h"
#include "fixed_zone.h"
#include "ui/chip.h"
#include "ui/door.h"
#include "ui/flow_chips.h"
#include "ui/ghost_button.h"
#include "ui/gold_link.h"
#include "ui/gold_spinner.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// Builds one day of the availability reply, counting from zero: bookingDay(0) is 2026-04-01 with
// three times. bookingDay(1) is 2026-04-02 and has no slots, which gives tests a day without times
// at index 1. The weekday is "Wed" whatever the date, so expected headers must say WED too.
QJsonObject bookingDay(int n)
{
    const QString date = QStringLiteral("2026-04-%1").arg(n + 1, 2, 10, QLatin1Char('0'));
    QJsonArray slots;
    for (const char* label : { "09:00", "09:40", "10:20" })
        slots.append(QJsonObject { { "startISO", date + "T" + label + ":00Z" }, { "endISO", date },
            { "label", QString::fromLatin1(label) } });
    return { { "date", date }, { "weekday", "Wed" }, { "dayNum", QString::number(n + 1) }, { "month", "Apr" },
        { "slots", n == 1 ? QJsonArray() : slots } };
}

// Builds an availability reply with the given number of days. The title, blurb and timezone are
// empty by default so that the view has to use its fallbacks.
fake::FakeReply page(int days, const QJsonObject& more = {})
{
    QJsonArray list;
    for (int i = 0; i < days; ++i)
        list.append(bookingDay(i));
    QJsonObject object { { "days", list }, { "timezone", "" }, { "title", "" }, { "blurb", "" },
        { "durationMins", 45 }, { "location", "phone" }, { "locationDetail", "0123" } };
    // QJsonObject::insert replaces a key that is already there, so an entry in more overrides the
    // default: page(5, { { "title", "New" } }) carries "New" and not the empty title.
    for (auto it = more.begin(); it != more.end(); ++it)
        object.insert(it.key(), it.value());
    return fake::FakeReply::json(200, object);
}

// Flattens the facts to "KEY=value" strings, so that one QCOMPARE checks the keys, the values and
// their order together.
QStringList factValues(const BookingView& view)
{
    QStringList values;
    for (const Fact* fact : view.facts())
        values.append(fact->key() + QLatin1Char('=') + fact->value());
    return values;
}

// Counts the children added to the object it watches.
class ChildCount : public QObject {
public:
    // Goes up on ChildAdded and never down, so a child that replaces a removed one still counts.
    // That is how a second build of the preview becomes visible.
    int added = 0;

protected:
    // Returning false lets the event go on to the watched object, so counting does not change how
    // it behaves.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded)
            ++added;
        return false;
    }
};

} // namespace

// Holds the fixture shared by the tests. Members are destroyed in reverse order, so m_view,
// declared last, goes before the session, bindings, opener and clock it was built with; keep it
// last.
class TestBookingView : public QObject {
    Q_OBJECT

    test::SignedInService m_service;
    // Built on m_service.server, so m_service has to be declared above it.
    fake::FakeBookingService m_stand { m_service.server };
    std::unique_ptr<MainWindowBindings> m_bindings;
    std::unique_ptr<test::ManualClock> m_clock;
    test::RecordingOpener m_opener;
    std::unique_ptr<BookingView> m_view;

    // Shows a new view and waits for its first load. isLoaded() also turns true after a load that
    // failed, so replies a test wants for the first load must be scripted before this call, and
    // availability() should be read only when the page reply was good.
    void open()
    {
        m_view = std::make_unique<BookingView>(m_service.session, *m_bindings, m_opener, *m_clock);
        m_view->resize(1000, 900);
        m_view->show();
        QTRY_VERIFY(m_view->isLoaded());
    }

    // Counts the requests the server received, not the replies the view has handled. A test that
    // checks the outcome of a load must therefore wait a little longer after this number changes.
    int pageLoads() const
    {
        return int(
            test::requestsOf(m_service.server, "GET", QStringLiteral("/api/booking/availability")).size());
    }

    // Reads of the settings, the handle checks aside.
    int settingsReads() const
    {
        int reads = 0;
        // A handle check is a GET on the same path and differs only by its checkSlug query item,
        // so counting by path alone would mix the two.
        for (const fake::FakeRequest& request :
            test::requestsOf(m_service.server, "GET", QStringLiteral("/api/booking/settings")))
            reads += request.hasQueryItem(QStringLiteral("checkSlug")) ? 0 : 1;
        return reads;
    }

    // The link switch and the working week edits both arrive as PATCH and are counted together.
    // Claiming a handle is a POST to the same path and is not included.
    int saves() const
    {
        return int(
            test::requestsOf(m_service.server, "PATCH", QStringLiteral("/api/booking/settings")).size());
    }

    // The spaces, capitals and line break are there on purpose. The booking test expects the name
    // trimmed and the email in lower case in the request, while the notes go out exactly as typed.
    void fillSheet(BookingSheet* sheet)
    {
        sheet->nameField()->setText(QStringLiteral("  Grace Hopper "));
        sheet->emailField()->setText(QStringLiteral("Grace@Example.com"));
        sheet->notesField()->setPlainText(QStringLiteral(" the compiler\n"));
    }

private Q_SLOTS:
    void init()
    {
        // Some tests compare saves() with plain numbers such as 1 and 2 and not with a baseline,
        // so they depend on requests of earlier tests being gone.
        m_service.reset();
        m_stand.seedDemo(); // the bookings and settings of earlier tests go
        m_bindings = std::make_unique<MainWindowBindings>();
        // Time on this clock moves when a test advances it. The handle check, for example, is
        // brought on by advancing the clock by kCheckPause.
        m_clock = std::make_unique<test::ManualClock>();
    }

    void cleanup()
    {
        // The view has to go first, because the next init() replaces the bindings and the clock
        // that were handed to it by reference.
        m_view.reset();
        QTest::qWait(300); // requests still under way land before the next test starts
    }

    void theFirstLoadShowsThePreviewAndTheLinkCard()
    {
        // Built here and not through open(), since open() returns only once the page has loaded.
        // The reply cannot be handled until QTRY_VERIFY runs the event loop, so the checks before
        // it see the loading state.
        m_view = std::make_unique<BookingView>(m_service.session, *m_bindings, m_opener, *m_clock);
        m_view->resize(1000, 900);
        m_view->show();
        QCOMPARE(m_bindings->viewing(),
            (Viewing { QStringLiteral("Book a meeting"), std::nullopt, std::nullopt }));
        QVERIFY(m_view->spinner()->isVisible());
        QVERIFY(!m_view->shareCard()->isVisible());
        QTRY_VERIFY(m_view->isLoaded());
        QVERIFY(!m_view->spinner()->isVisible());
        QVERIFY(m_view->shareCard()->isVisible());
        QVERIFY(!m_view->weekCard()->isVisible());
        QCOMPARE(m_view->stripLink(),
            BookingRules::siteWithoutScheme(WexaMacConfig::site()) + QStringLiteral("/book/demo"));
        QVERIFY(m_view->stripLinkLabel()->text().contains(m_view->stripLink()));
        QCOMPARE(m_view->dayBoxes().size(), 4);
        QVERIFY(m_view->dayBoxes().first()->isSelected());
        QCOMPARE(m_view->meetingTitle()->text(), QStringLiteral("Introductory call"));
        QVERIFY(m_view->blurb());
        const BookingDay first = m_view->availability()->days.first();
        QCOMPARE(m_view->dayHeader()->text(), BookingRules::dayHeader(first));
        QCOMPARE(m_view->chips()->items().size(), first.slots.size());

        m_view->setupButton()->click();
        QVERIFY(m_view->weekCard()->isVisible());
        QCOMPARE(m_view->setupButton()->text(), QStringLiteral("Hide setup"));
        // Hiding the view also withdraws what it reported to the bindings, so they no longer name
        // a section on show.
        m_view->hide();
        QCOMPARE(m_bindings->viewing(), std::nullopt);
    }

    void thePreviewsTexts()
    {
        // Scripted before open() so that the first load gets them. The empty title turns into
        // "Meeting", the empty blurb gives no label and the empty timezone shows as a dash. The
        // refused settings read does not keep the view from counting as loaded.
        m_service.server.script("GET", QStringLiteral("/api/booking/availability"), page(10));
        m_service.server.script("GET", QStringLiteral("/api/booking/settings"), test::refusal(500));
        open();
        QCOMPARE(m_view->dayBoxes().size(), 4); // of ten
        QCOMPARE(m_view->meetingTitle()->text(), QStringLiteral("Meeting"));
        QCOMPARE(m_view->blurb(), nullptr);
        QCOMPARE(
            factValues(*m_view), QStringList({ "LENGTH=45 minutes", "WHERE=Phone · 0123", "TIMES IN=—" }));
        // No settings: the link ends in "…".
        QCOMPARE(m_view->settings().value(), std::nullopt);
        QVERIFY(m_view->stripLink().endsWith(QStringLiteral("/book/…")));
        // A day without times: its header counts 0 and no chip shows.
        m_view->dayBoxes().at(1)->click();
        QCOMPARE(m_view->chosenDate(), QStringLiteral("2026-04-02"));
        QTRY_COMPARE(m_view->dayHeader()->text(), QStringLiteral("WED 2 APR — 0 OPEN"));
        QVERIFY(m_view->chips()->items().isEmpty());

        // A reply with no days is a good reply, not a failure: the view swaps the day boxes and
        // the header for a hint on how to widen the hours.
        m_service.server.script("GET", QStringLiteral("/api/booking/availability"), page(0));
        m_view->reload();
        QTRY_VERIFY(m_view->noDaysLabel());
        QCOMPARE(m_view->noDaysLabel()->text(),
            QStringLiteral(
                "No times are open in the next few weeks. Open “Your working week” above to widen your "
                "hours."));
        QVERIFY(m_view->dayBoxes().isEmpty());
        QCOMPARE(m_view->dayHeader(), nullptr);
    }

    void everyChangeReloadsAndChoosesTheFirstDayAgain()
    {
        open();
        const int before = pageLoads();
        m_view->dayBoxes().at(2)->click();
        // The size is tested first because the boxes may be missing while the strip is rebuilt,
        // and at(2) on a shorter list would abort the run.
        QTRY_VERIFY(m_view->dayBoxes().size() == 4 && m_view->dayBoxes().at(2)->isSelected());
        QCOMPARE(pageLoads(), before); // choosing a day loads nothing
        m_view->setupButton()->click();
        // The menu is chosen by zero-based index, so entry 3 is the value 4 and entry 5 is 6.
        // Choosing the value already set still leads to a page load.
        m_view->weekCard()->menu(QStringLiteral("maxPerDay"))->choose(3); // 4 again
        QTRY_COMPARE(pageLoads(), before + 1);
        QTRY_VERIFY(m_view->dayBoxes().size() == 4 && m_view->dayBoxes().first()->isSelected());
        QCOMPARE(m_view->chosenDate(), m_view->availability()->days.first().date);
    }

    // The switch and a week edit go out one after the other, each reply
    // replaces the settings in turn, and no save reads the settings again.
    void theCardsSaveInTurnAndTheLastReplyStays()
    {
        open();
        m_view->setupButton()->click();
        const int pages = pageLoads();
        const int reads = settingsReads();
        // The two replies differ so that their order can be told: first has the link off and the
        // old maxPerDay, last has the link off and maxPerDay 6. Had the first reply been applied
        // last, maxPerDay would not end at 6.
        QJsonObject first = m_stand.settings();
        first.insert(QStringLiteral("enabled"), false);
        QJsonObject last = first;
        last.insert(QStringLiteral("maxPerDay"), 6);
        // The first reply takes 800 ms, well past the 200 ms wait below, so a second PATCH sent
        // without waiting for it would already be counted there.
        m_service.server.scriptSequence("PATCH", QStringLiteral("/api/booking/settings"),
            { test::later(fake::FakeReply::json(200, QJsonObject { { "settings", first } }), 800ms),
                fake::FakeReply::json(200, QJsonObject { { "settings", last } }) });
        m_view->shareCard()->linkSwitch()->click();
        m_view->weekCard()->menu(QStringLiteral("maxPerDay"))->choose(5); // 6
        QTRY_COMPARE(saves(), 1);
        QTest::qWait(200);
        QCOMPARE(saves(), 1); // the second waits for the first reply
        QTRY_COMPARE(saves(), 2);
        // Each of the two saves brings one page load of its own.
        QTRY_COMPARE(pageLoads(), pages + 2);
        QTRY_VERIFY(m_view->dayBoxes().size() == 4);
        QTest::qWait(200);
        QCOMPARE(m_view->settings().value()->maxPerDay, 6);
        QVERIFY(!m_view->settings().value()->enabled);
        QVERIFY(!m_view->shareCard()->linkSwitch()->isOn());
        QCOMPARE(settingsReads(), reads);
    }

    void aSaveReloadsOnceAndReadsTheSettingsOnlyWhenItsReplyLacksThem_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("the reply brings the settings") << false;
        QTest::newRow("the save is refused") << true;
    }
    void aSaveReloadsOnceAndReadsTheSettingsOnlyWhenItsReplyLacksThem()
    {
        QFETCH(bool, refused);
        open();
        const int pages = pageLoads();
        const int reads = settingsReads();
        ChildCount previews;
        // The filter sits on the parent because the preview card itself is replaced on a reload;
        // the new card arrives as a child of this widget.
        m_view->previewCard()->parentWidget()->installEventFilter(&previews);
        if (refused)
            m_service.server.script("PATCH", QStringLiteral("/api/booking/settings"), test::refusal(500));
        m_view->shareCard()->linkSwitch()->click();
        QTRY_COMPARE(pageLoads(), pages + 1);
        QTRY_COMPARE(previews.added, 1);
        // A refused save also reads the settings again, and that reply may come after the page.
        // The wait leaves time for it to cause a second build, which would raise the count to 2.
        QTest::qWait(200);
        QCOMPARE(previews.added, 1); // the preview is built once
        // An accepted save takes the settings from its reply and adds no read; a refused one has
        // none to take and adds exactly one.
        QCOMPARE(settingsReads(), reads + (refused ? 1 : 0));
        // The link starts on and the click turns it off. Accepted, it stays off; refused, the
        // settings read back turn it on again, so the expected state equals refused.
        QCOMPARE(m_view->shareCard()->linkSwitch()->isOn(), refused);
    }

    void aTimeOpensTheSheetAndABookingIsConfirmed()
    {
        open();
        const BookingDay first = m_view->availability()->days.first();
        const int before = pageLoads();
        m_view->chips()->chip(first.slots.first().label)->click();
        BookingSheet* sheet = m_view->sheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->title(),
            QStringLiteral("Book %1 at %2").arg(BookingRules::dayLabel(first), first.slots.first().label));
        QVERIFY(!sheet->confirmButton()->isEnabled());
        fillSheet(sheet);
        QVERIFY(sheet->confirmButton()->isEnabled());
        sheet->confirmButton()->click();
        // Checked straight after the click, before the event loop can deliver the reply; Confirm
        // is disabled meanwhile, so a second click cannot send the booking twice.
        QVERIFY(sheet->isBusy());
        QVERIFY(!sheet->confirmButton()->isEnabled());
        QTRY_VERIFY(m_view->alert());
        QCOMPARE(m_view->sheet(), nullptr);
        QCOMPARE(m_view->alert()->windowTitle(), QStringLiteral("Booked in"));
        // Only the end is compared, because the text opens with the time of the booking, which
        // depends on the seeded data.
        QVERIFY(m_view->alert()->informativeText().endsWith(QStringLiteral(
            "\n\nA Meet link went out with the invitation.\n\nAdded them to Contacts with a document "
            "folder.")));
        const QJsonObject sent = m_stand.bookings().last();
        // The whole object is compared, so a field added to or dropped from the request fails
        // here. Company and phone were left blank and still go out as empty strings.
        QCOMPARE(sent,
            (QJsonObject { { "startISO", first.slots.first().startISO }, { "name", "Grace Hopper" },
                { "email", "grace@example.com" }, { "company", "" }, { "phone", "" },
                { "notes", " the compiler\n" } }));
        QTRY_COMPARE(pageLoads(), before + 1);
        QVERIFY(m_view->made().has_value());
        m_view->alert()->doneButton()->click();
        QCOMPARE(m_view->made(), std::nullopt);
    }

    // The sheet and then the confirmation lie over the page, centred, at
    // their own width, over a backdrop that covers the page and takes the
    // clicks meant for it; the confirmation is drawn as the sheet is, with
    // a gold Done door.
    void theSheetAndTheConfirmationLieOverThePage_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::newRow("first window") << QSize(951, 820);
        QTest::newRow("smallest window") << QSize(651, 620);
    }
    void theSheetAndTheConfirmationLieOverThePage()
    {
        QFETCH(QSize, page);
        open();
        m_view->resize(page);
        const BookingDay first = m_view->availability()->days.first();
        m_view->chips()->chip(first.slots.first().label)->click();
        BookingSheet* sheet = m_view->sheet();
        QVERIFY(sheet);
        // Takes a panel whose parent is the backdrop and checks both, so the same rules cover the
        // sheet and the confirmation.
        const auto liesOverThePage = [this, page](QWidget* panel, int width) {
            QVERIFY(panel->isVisible());
            QVERIFY(!panel->isWindow());
            const QRect area(panel->mapTo(m_view.get(), QPoint(0, 0)), panel->size());
            QCOMPARE(area.width(), width);
            QVERIFY(QRect(QPoint(0, 0), page).contains(area));
            // Integer centring may be off by a pixel on each axis, hence 2 in all. On a page 951
            // wide, a panel 460 wide starting at 245 has its centre at 474, while the page has its
            // centre at 475.
            QVERIFY((area.center() - m_view->rect().center()).manhattanLength() <= 2);
            QCOMPARE(panel->parentWidget()->geometry(), m_view->rect());
            // A point near the lower left corner lies outside the centred panel. childAt returning
            // the backdrop there means that it, and not the page beneath, receives the click.
            QCOMPARE(m_view->childAt(QPoint(4, page.height() - 4)), panel->parentWidget());
        };
        liesOverThePage(sheet, 460);
        fillSheet(sheet);
        sheet->confirmButton()->click();
        QTRY_VERIFY(m_view->alert());
        BookedNotice* notice = m_view->alert();
        liesOverThePage(notice, BookedNotice::kWidth);
        QCOMPARE(notice->doneButton()->look(), Door::Look::Gold);
        QCOMPARE(notice->doneButton()->text(), QStringLiteral("Done"));
        QVERIFY(notice->layout()->contentsMargins() == QMargins(22, 22, 22, 22));
        // Return does the same as the Done button: the booking is cleared at once, while the
        // notice itself may go a little later, hence the polling.
        QTest::keyClick(notice, Qt::Key_Return);
        QCOMPARE(m_view->made(), std::nullopt);
        QTRY_VERIFY(!m_view->alert());
    }

    void cancellingClosesTheSheetWithoutAReload()
    {
        open();
        m_view->dayBoxes().at(1)->click();
        QTRY_VERIFY(m_view->chips());
        const QString date = *m_view->chosenDate();
        const int before = pageLoads();
        m_view->chips()->chip(m_view->chips()->items().first())->click();
        QVERIFY(m_view->sheet());
        m_view->sheet()->cancelButton()->click();
        QCOMPARE(m_view->sheet(), nullptr);
        // Gives a reload time to reach the server, so that the unchanged count means something.
        QTest::qWait(100);
        QCOMPARE(pageLoads(), before);
        QCOMPARE(m_view->chosenDate(), date);
    }

    void bookingFailures_data()
    {
        QTest::addColumn<fake::FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        // Shown for a 401, a dropped connection and any 200 here that lacks a booking object.
        // Status 200, or even "ok": true, is not enough to count as booked.
        const QString fixed = QStringLiteral("That didn't go through. Try another time.");
        QTest::newRow("refused with a reason")
            << test::refusal(409, QStringLiteral("That slot just went.")) << "That slot just went.";
        QTest::newRow("refused without one")
            << fake::FakeReply::json(500, QJsonObject {}) << "Wexa couldn't finish that. Try again.";
        QTest::newRow("signed out") << test::refusal(401) << fixed;
        QTest::newRow("an empty object") << fake::FakeReply::json(200, QJsonObject {}) << fixed;
        QTest::newRow("ok without a booking")
            << fake::FakeReply::json(200, QJsonObject { { "ok", true } }) << fixed;
        QTest::newRow("a booking that is no object")
            << fake::FakeReply::json(200, QJsonObject { { "booking", "soon" } }) << fixed;
        QTest::newRow("not json") << fake::FakeReply::text(200, "<html>") << fixed;
        QTest::newRow("connection dropped") << fake::FakeReply::dropped() << fixed;
    }
    void bookingFailures()
    {
        QFETCH(fake::FakeReply, reply);
        QFETCH(QString, shown);
        open();
        m_service.server.script("POST", QStringLiteral("/api/booking/create"), reply);
        m_view->chooseTime(m_view->availability()->days.first().slots.first().label);
        BookingSheet* sheet = m_view->sheet();
        fillSheet(sheet);
        sheet->confirmButton()->click();
        // The sheet stays open after a failure, so this pointer remains valid and the user can
        // confirm again. Trimming applies to the request alone; the field keeps its spaces.
        QTRY_VERIFY(!sheet->isBusy());
        QCOMPARE(sheet->problem(), shown);
        QVERIFY(sheet->problemLabel()->isVisible());
        QCOMPARE(sheet->nameField()->text(), QStringLiteral("  Grace Hopper ")); // kept as typed
        QVERIFY(sheet->confirmButton()->isEnabled());
        QCOMPARE(m_view->sheet(), sheet);
        QCOMPARE(m_view->alert(), nullptr);
        // The next Confirm clears the message at once.
        m_service.server.script("POST", QStringLiteral("/api/booking/create"), test::later(reply, 200ms));
        sheet->confirmButton()->click();
        QCOMPARE(sheet->problem(), std::nullopt);
        QTRY_VERIFY(!sheet->isBusy());
    }

    void aBookingSentBeforeCancelStillReports()
    {
        open();
        m_view->chooseTime(m_view->availability()->days.first().slots.first().label);
        // The delay keeps the request under way while the sheet is cancelled. Closing the sheet
        // does not withdraw the booking, so its confirmation must still appear. With
        // contactCreated false and no link in the reply, the text is just the time and the line
        // about the updated contact.
        m_service.server.script("POST", QStringLiteral("/api/booking/create"),
            test::later(fake::FakeReply::json(200,
                            QJsonObject { { "booking",
                                QJsonObject { { "when", "Soon" }, { "contactCreated", false } } } }),
                200ms));
        fillSheet(m_view->sheet());
        m_view->sheet()->confirmButton()->click();
        m_view->sheet()->cancelButton()->click();
        QCOMPARE(m_view->sheet(), nullptr);
        QTRY_VERIFY(m_view->alert());
        QCOMPARE(m_view->alert()->informativeText(),
            QStringLiteral("Soon\n\nUpdated the contact Wexa already had."));
    }

    void aFailedFirstLoadShowsItsText_data()
    {
        QTest::addColumn<fake::FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << test::refusal(500) << "Wexa couldn't fetch that.";
        QTest::newRow("signed out") << test::refusal(403) << "You've been signed out. Sign in again.";
        // "[]" is valid JSON but not an object, so it counts as unreadable.
        QTest::newRow("unreadable") << fake::FakeReply::text(200, "[]") << "Couldn't load your open times.";
    }
    void aFailedFirstLoadShowsItsText()
    {
        QFETCH(fake::FakeReply, reply);
        QFETCH(QString, shown);
        m_service.server.script("GET", QStringLiteral("/api/booking/availability"), reply);
        m_view = std::make_unique<BookingView>(m_service.session, *m_bindings, m_opener, *m_clock);
        m_view->resize(1000, 900);
        m_view->show();
        QTRY_VERIFY(m_view->isLoaded());
        QVERIFY(m_view->problemLabel()->isVisible());
        QCOMPARE(m_view->problemLabel()->text(), shown);
        QVERIFY(m_view->shareCard()->isVisible());
        QVERIFY(!m_view->spinner()->isVisible());
        // A page load that fails ends there: by the time the view counts as loaded, no settings
        // have been asked for.
        QCOMPARE(
            test::requestsOf(m_service.server, "GET", QStringLiteral("/api/booking/settings")).size(), 0);
    }

    void aFailedReloadKeepsThePreview()
    {
        open();
        const QString title = m_view->meetingTitle()->text();
        m_service.server.script("GET", QStringLiteral("/api/booking/availability"), test::refusal(500));
        const int before = pageLoads();
        m_view->reload();
        QTRY_COMPARE(pageLoads(), before + 1);
        // The count changes when the server receives the request, so the view needs this time to
        // handle the refusal.
        QTest::qWait(100);
        // The problem is recorded but its label stays hidden as long as there is an earlier
        // preview to show. Without one, as after a failed first load, the label appears.
        QVERIFY(m_view->problem().has_value());
        QVERIFY(!m_view->problemLabel()->isVisible());
        QVERIFY(m_view->previewCard()->isVisible());
        QCOMPARE(m_view->meetingTitle()->text(), title);
    }

    // Each showing starts as a new surface does: the spinner until the page
    // loads, the setup hidden, no sheet; a load that fails then says so
    // rather than leaving the last visit's page as current.
    void aRevisitStartsAfresh()
    {
        open();
        m_view->setupButton()->click();
        // The third day is chosen, not the first, so that the cleared choice after the revisit
        // cannot be mistaken for a default.
        m_view->chooseDay(m_view->availability()->days.at(2).date);
        m_view->chooseTime(m_view->availability()->days.at(2).slots.first().label);
        QVERIFY(m_view->sheet());
        // Has to be scripted before show(), because showing the view starts the load that should
        // get it.
        m_service.server.script("GET", QStringLiteral("/api/booking/availability"), test::refusal(500));
        m_view->hide();
        m_view->show();
        QVERIFY(!m_view->isLoaded());
        QVERIFY(m_view->spinner()->isVisible());
        QCOMPARE(m_view->previewCard(), nullptr);
        QCOMPARE(m_view->sheet(), nullptr);
        QVERIFY(!m_view->showsSetup());
        QVERIFY(!m_view->weekCard()->isVisible());
        QCOMPARE(m_view->setupButton()->text(), QStringLiteral("Your working week"));
        QCOMPARE(m_view->chosenDate(), std::nullopt);
        QTRY_VERIFY(m_view->isLoaded());
        QVERIFY(!m_view->spinner()->isVisible());
        QVERIFY(m_view->problemLabel()->isVisible());
        QCOMPARE(m_view->problemLabel()->text(), QStringLiteral("Wexa couldn't fetch that."));
        QCOMPARE(m_view->previewCard(), nullptr);
    }

    // A day edit queued behind a save that then fails still goes with the
    // whole week and its change, also when a revisit cleared the settings
    // while it waited.
    void aQueuedDayEditCarriesItsChangeAfterARevisit()
    {
        open();
        m_view->setupButton()->click();
        const QString path = QStringLiteral("/api/booking/settings");
        // The first save is refused after 600 ms, long enough to queue the second edit and make
        // the revisit. The second is accepted with an object that holds no settings.
        m_service.server.scriptSequence("PATCH", path,
            { test::later(test::refusal(500), 600ms), fake::FakeReply::json(200, QJsonObject {}) });
        WorkingWeekCard* week = m_view->weekCard();
        // Both days must start switched on, or the clicks below would turn them on and the final
        // checks would mean the reverse.
        QVERIFY(week->dayRows().at(1).toggle->isOn() && week->dayRows().at(2).toggle->isOn());
        week->dayRows().at(1).toggle->click(); // under way, then refused
        week->dayRows().at(2).toggle->click(); // waits for it
        QTRY_COMPARE(saves(), 1);
        // The revisit's read of the settings comes after both saves.
        m_service.server.script("GET", path,
            test::later(fake::FakeReply::json(
                            200, QJsonObject { { QStringLiteral("settings"), m_stand.settings() } }),
                3000ms));
        m_view->hide();
        m_view->show();
        QTRY_COMPARE(saves(), 2);
        const QList<fake::FakeRequest> sent = test::requestsOf(m_service.server, "PATCH", path);
        const QJsonArray days
            = QJsonDocument::fromJson(sent.at(1).body).object()[QStringLiteral("days")].toArray();
        // A save carries all seven days, not just the edited one. Day 1 is on again because its
        // edit was refused, and day 2 is off, so the queued change was kept without the failed
        // one.
        QCOMPARE(days.size(), 7);
        QVERIFY(days.at(1)[QStringLiteral("on")].toBool()); // its own save was refused
        QVERIFY(!days.at(2)[QStringLiteral("on")].toBool());
    }

    // A booking, the link switch and a claimed handle reach the service even
    // when the section goes before the answer (at sign-out, say).
    void whatTheUserAskedForOutlivesTheSection_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("booking") << "booking";
        QTest::newRow("link switch") << "switch";
        QTest::newRow("handle") << "handle";
    }

    void whatTheUserAskedForOutlivesTheSection()
    {
        QFETCH(QString, action);
        open();
        const QString settingsPath = QStringLiteral("/api/booking/settings");
        // The seeded data may already hold bookings, so the check below looks for one more than
        // this.
        const int bookings = int(m_stand.bookings().size());
        if (action == QLatin1String("booking")) {
            m_view->chooseTime(m_view->availability()->days.first().slots.first().label);
            fillSheet(m_view->sheet());
            m_view->sheet()->confirmButton()->click();
        } else if (action == QLatin1String("switch")) {
            m_view->shareCard()->linkSwitch()->click();
        } else {
            BookingShareCard* card = m_view->shareCard();
            card->handleField()->setText(QStringLiteral("ada-lo"));
            // The check on a typed handle starts after a pause on the manual clock. The handle
            // must be known to be free before Return claims it.
            m_clock->advance(BookingShareCard::kCheckPause);
            QTRY_COMPARE(card->isFree(), std::optional(true));
            QTest::keyClick(card->handleField(), Qt::Key_Return);
            QVERIFY(card->isClaiming());
        }
        // The view is destroyed directly after the action, before its reply is handled. From here
        // on only the server's side can be checked.
        m_view.reset();
        if (action == QLatin1String("booking"))
            QTRY_COMPARE(m_stand.bookings().size(), bookings + 1);
        else if (action == QLatin1String("switch"))
            QTRY_COMPARE(saves(), 1);
        else
            QTRY_COMPARE(test::requestsOf(m_service.server, "POST", settingsPath).size(), 1);
    }

    void aLaterLoadWinsOverAnEarlierOne()
    {
        open();
        // The first reload gets "Old" after 400 ms and the second gets "New" at once, so the
        // replies arrive in the reverse order of the requests.
        m_service.server.scriptSequence("GET", QStringLiteral("/api/booking/availability"),
            { test::later(page(10, { { "title", "Old" } }), 400ms), page(5, { { "title", "New" } }) });
        m_view->reload();
        // Lets the first request reach the server before the second, so that each takes the
        // scripted reply meant for it.
        QTest::qWait(50);
        m_view->reload();
        QTRY_COMPARE(m_view->meetingTitle()->text(), QStringLiteral("New"));
        // Waits past the 400 ms of the older reply, so "New" and its 5 days must survive that
        // reply and not merely come before it.
        QTest::qWait(600);
        QCOMPARE(m_view->meetingTitle()->text(), QStringLiteral("New"));
        QCOMPARE(m_view->availability()->days.size(), 5);
    }
};

// The class is declared in a .cpp with Q_OBJECT, so the moc output has to be included here, after
// the class, or its meta-object code would be missing at link time.
WEXA_TEST_MAIN_IN_LONDON(TestBookingView)
#include "test_booking_view.moc"
