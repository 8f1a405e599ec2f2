#include "diary/booking_settings.h"
#include "diary/booking_share_card.h"
#include "diary/day_box.h"
#include "diary/day_cell.h"
#include "diary/event_card.h"
#include "diary/pill_look.h"
#include "diary/settings_menu.h"
#include "diary/stepper2.h"
#include "diary/time_field.h"
#include "diary/toggle_switch.h"
#include "diary/week_saves.h"
#include "diary/working_week_card.h"
#include "diary_doubles.h"
#include "fake_booking_service.h"
#include "fixed_zone.h"
#include "focus_check.h"
#include "ui/elided_label.h"
#include "ui/icon_button.h"
#include "ui/wexa_mac_theme.h"

#include <QClipboard>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

const QString kSettings = QStringLiteral("/api/booking/settings");

BookingConfig config(const QString& slug = QStringLiteral("ada"), bool enabled = true)
{
    BookingConfig config;
    config.enabled = enabled;
    config.slug = slug;
    config.title = QStringLiteral("Intro call");
    config.locationDetail = QStringLiteral("Link follows");
    for (int i = 0; i < 7; ++i)
        config.days.append({ i, i >= 1 && i <= 5, QStringLiteral("09:00"), QStringLiteral("17:00") });
    return config;
}

QJsonObject configJson(const BookingConfig& config)
{
    QJsonArray days;
    for (const auto& day : config.days)
        days.append(QJsonObject { { "on", day.on }, { "start", day.start }, { "end", day.end } });
    return { { "enabled", config.enabled }, { "slug", config.slug }, { "title", config.title },
        { "blurb", config.blurb }, { "durationMins", config.durationMins },
        { "bufferMins", config.bufferMins }, { "minNoticeHours", config.minNoticeHours },
        { "maxPerDay", config.maxPerDay }, { "horizonDays", config.horizonDays }, { "days", days },
        { "breakOn", config.breakOn }, { "breakStart", config.breakStart }, { "breakEnd", config.breakEnd },
        { "location", config.location }, { "locationDetail", config.locationDetail } };
}

fake::FakeReply settingsReply(const BookingConfig& config)
{
    return fake::FakeReply::json(200, QJsonObject { { "settings", configJson(config) } });
}

QJsonObject body(const fake::FakeRequest& request) { return QJsonDocument::fromJson(request.body).object(); }

QList<bool> daysOn(const QJsonObject& body)
{
    QList<bool> on;
    for (const QJsonValue& day : body.value(QStringLiteral("days")).toArray())
        on.append(day.toObject().value(QStringLiteral("on")).toBool());
    return on;
}

} // namespace

class TestBookingCards : public QObject {
    Q_OBJECT

    test::SignedInService m_service;
    fake::FakeBookingService m_stand { m_service.server };
    std::unique_ptr<test::ManualClock> m_clock;
    test::RecordingOpener m_opener;
    std::unique_ptr<BookingSettings> m_settings;
    std::unique_ptr<WeekSaves> m_saves;
    std::unique_ptr<QWidget> m_window;

    BookingShareCard* shareCard()
    {
        m_window = std::make_unique<QWidget>();
        auto* card = new BookingShareCard(m_service.session, *m_settings, *m_saves, m_opener, *m_clock,
            QUrl(QStringLiteral("https://wexa.example")), m_window.get());
        card->resize(700, 300);
        m_window->resize(700, 300);
        m_window->show();
        return card;
    }

    WorkingWeekCard* weekCard()
    {
        m_window = std::make_unique<QWidget>();
        auto* card = new WorkingWeekCard(*m_settings, *m_saves, m_window.get());
        card->resize(900, 800);
        m_window->resize(900, 800);
        m_window->show();
        return card;
    }

    // Both cards over the same settings and saves, as the section has them.
    std::pair<BookingShareCard*, WorkingWeekCard*> bothCards()
    {
        m_window = std::make_unique<QWidget>();
        auto* share = new BookingShareCard(m_service.session, *m_settings, *m_saves, m_opener, *m_clock,
            QUrl(QStringLiteral("https://wexa.example")), m_window.get());
        auto* week = new WorkingWeekCard(*m_settings, *m_saves, m_window.get());
        share->setGeometry(0, 0, 900, 300);
        week->setGeometry(0, 300, 900, 800);
        m_window->resize(900, 1100);
        m_window->show();
        return { share, week };
    }

    QList<fake::FakeRequest> checks() const
    {
        QList<fake::FakeRequest> found;
        for (const fake::FakeRequest& request : test::requestsOf(m_service.server, "GET", kSettings)) {
            if (request.hasQueryItem(QStringLiteral("checkSlug")))
                found.append(request);
        }
        return found;
    }

    QList<fake::FakeRequest> patches() const
    {
        return test::requestsOf(m_service.server, "PATCH", kSettings);
    }

private Q_SLOTS:
    void init()
    {
        m_service.reset();
        m_clock = std::make_unique<test::ManualClock>();
        m_opener.opened.clear();
        m_settings = std::make_unique<BookingSettings>();
        m_saves = std::make_unique<WeekSaves>(m_service.session, *m_settings);
    }

    void cleanup()
    {
        m_window.reset();
        m_saves.reset();
        QTest::qWait(300); // requests still under way land before the next test starts
    }

    void paintedControlsTakeFocusOnlyByTab_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind :
            { "day cell", "week arrow", "event summary", "join", "pill", "switch", "day box" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void paintedControlsTakeFocusOnlyByTab()
    {
        QFETCH(QString, kind);
        DiaryEvent meeting { QStringLiteral("m"), QStringLiteral("Meeting"),
            QStringLiteral("2026-03-30T09:00:00Z"), QStringLiteral("2026-03-30T10:00:00Z"), std::nullopt,
            QStringLiteral("https://meet.example.com/m"), std::nullopt };
        EventCard card(meeting, true, m_opener);
        Stepper2 stepper;
        HoverButton* control = nullptr;
        std::unique_ptr<HoverButton> owned;
        if (kind == QLatin1String("day cell")) {
            auto* cell = new DayCell;
            cell->setDay(QDate(2026, 3, 30), 2, false, false);
            owned.reset(cell);
        } else if (kind == QLatin1String("day box")) {
            owned.reset(new DayBox(BookingDay { "2026-03-30", "Mon", "30", "Mar", {} }, false));
        } else if (kind == QLatin1String("pill")) {
            owned.reset(new CapsuleButton(QStringLiteral("Copy"), pillLook(true)));
        } else if (kind == QLatin1String("switch")) {
            owned.reset(new ToggleSwitch(QStringLiteral("Monday")));
        }
        if (owned)
            control = owned.get();
        else if (kind == QLatin1String("week arrow"))
            control = stepper.forwardArrow();
        else if (kind == QLatin1String("event summary"))
            control = card.summary();
        else
            control = card.joinButton();
        QVERIFY(control);
        QVERIFY(!control->text().isEmpty()); // its accessible name
        const QPointer<QWidget> parentBefore = control->parentWidget();
        test::checkClickKeepsFocus(control, [control] { return control->hasKeyboardFocus(); });
        if (parentBefore)
            control->setParent(parentBefore);
    }

    // --- the booking link card ---

    void theLinkFollowsTheSavedSettings()
    {
        BookingShareCard* card = shareCard();
        QVERIFY(!card->linkSwitch()->isOn());
        QVERIFY(!card->linkBox()->isVisible());
        QVERIFY(card->noLinkLine()->isVisible());
        QCOMPARE(card->handleLabel()->text(), QStringLiteral("Choose a handle"));
        QCOMPARE(card->statusText(), QStringLiteral("Letters, numbers and dashes in the middle."));

        m_settings->set(config(QStringLiteral("ada"), false));
        QCOMPARE(card->handleField()->text(), QStringLiteral("ada")); // an empty field takes the saved handle
        QVERIFY(card->linkBox()->isVisible());
        QCOMPARE(card->linkLabel()->fullText(), QStringLiteral("https://wexa.example/book/ada"));
        QVERIFY(card->switchedOffLine()->isVisible());
        QCOMPARE(card->handleLabel()->text(), QStringLiteral("Change the handle"));
        QCOMPARE(card->statusText(), QStringLiteral("Changing this breaks links you’ve already sent."));

        card->handleField()->setText(QStringLiteral("typed"));
        m_settings->set(config(QStringLiteral("other"), true));
        QCOMPARE(card->handleField()->text(), QStringLiteral("typed")); // text in the field stays
        QVERIFY(!card->switchedOffLine()->isVisible());

        card->openPill()->click();
        QCOMPARE(m_opener.opened, QList<QUrl> { QUrl(QStringLiteral("https://wexa.example/book/other")) });
        card->copyPill()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://wexa.example/book/other"));
        QCOMPARE(card->copyPill()->text(), QStringLiteral("Copied"));
        m_clock->advance(900ms);
        card->copyPill()->click();
        m_clock->advance(900ms); // 1.8 seconds after the first press
        QCOMPARE(card->copyPill()->text(), QStringLiteral("Copy"));
    }

    void theHandleIsFilteredAsItIsTyped()
    {
        BookingShareCard* card = shareCard();
        card->handleField()->setFocus();
        QTest::keyClicks(card->handleField(), QStringLiteral("Ada L_o.v"));
        QCOMPARE(card->handleField()->text(), QStringLiteral("adalov"));
        QCOMPARE(card->slug(), QStringLiteral("adalov"));
    }

    void oneCheckAfterThePauseForTheLastText()
    {
        m_settings->set(config(QStringLiteral("ada")));
        BookingShareCard* card = shareCard();
        QTest::keyClicks(card->handleField(), QStringLiteral("-lo"));
        QCOMPARE(card->statusText(), QStringLiteral("Checking…"));
        QVERIFY(!card->savePill()->isEnabled());
        m_clock->advance(349ms);
        QTest::qWait(50);
        QCOMPARE(checks().size(), 0);
        m_clock->advance(1ms);
        QTRY_VERIFY(!card->isChecking());
        QCOMPARE(checks().size(), 1);
        QCOMPARE(checks().first().queryValue(QStringLiteral("checkSlug")), QStringLiteral("ada-lo"));
        QCOMPARE(card->statusText(), QStringLiteral("✓ Free"));
        QCOMPARE(card->statusColor(), WexaMacTheme::good());
        QVERIFY(card->savePill()->isEnabled());

        // Typing the saved handle back, or emptying the field, sends nothing.
        card->handleField()->setText(QStringLiteral("ada"));
        QCOMPARE(card->statusText(), QStringLiteral("Changing this breaks links you’ve already sent."));
        card->handleField()->clear();
        m_clock->advance(1s);
        QTest::qWait(50);
        QCOMPARE(checks().size(), 1);
        QVERIFY(!card->savePill()->isEnabled());
        // Return without a verdict does nothing.
        QTest::keyClick(card->handleField(), Qt::Key_Return);
        QTest::qWait(50);
        QCOMPARE(test::requestsOf(m_service.server, "POST", kSettings).size(), 0);
    }

    void anAnswerForAnEarlierTextNeverShows()
    {
        BookingShareCard* card = shareCard();
        m_service.server.scriptSequence("GET", kSettings,
            { test::later(fake::FakeReply::json(200, QJsonObject { { "available", true } }), 300ms),
                fake::FakeReply::json(200, QJsonObject { { "available", false }, { "reason", "Taken." } }) });
        card->handleField()->setText(QStringLiteral("first"));
        m_clock->advance(350ms);
        QTRY_COMPARE(checks().size(), 1);
        card->handleField()->setText(QStringLiteral("second"));
        QTest::qWait(500); // the first answer arrives meanwhile
        QVERIFY(card->isChecking());
        QCOMPARE(card->isFree(), std::nullopt);
        m_clock->advance(350ms);
        QTRY_VERIFY(!card->isChecking());
        QCOMPARE(card->statusText(), QStringLiteral("Taken."));
        QCOMPARE(card->statusColor(), WexaMacTheme::bad());
    }

    void aFailedCheckShowsAHint()
    {
        BookingShareCard* card = shareCard();
        m_service.server.script("GET", kSettings, test::refusal(500));
        card->handleField()->setText(QStringLiteral("someone"));
        m_clock->advance(350ms);
        QTRY_VERIFY(!card->isChecking());
        QCOMPARE(card->isFree(), std::nullopt);
        QCOMPARE(card->statusText(), QStringLiteral("Letters, numbers and dashes in the middle."));
    }

    void claims_data()
    {
        QTest::addColumn<fake::FakeReply>("reply");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("status");
        QTest::newRow("accepted under another spelling")
            << fake::FakeReply::json(200, QJsonObject { { "ok", true }, { "slug", "ada-lo2" } }) << true
            << "Changing this breaks links you’ve already sent.";
        QTest::newRow("refused with a reason")
            << fake::FakeReply::json(200, QJsonObject { { "ok", false }, { "reason", "Too short." } })
            << false << "Too short.";
        QTest::newRow("refused without one")
            << fake::FakeReply::json(200, QJsonObject { { "ok", false } }) << false << "Try another.";
        QTest::newRow("accepted without a handle")
            << fake::FakeReply::json(200, QJsonObject { { "ok", true } }) << false << "Try another.";
        QTest::newRow("failed") << test::refusal(500) << false << "Couldn’t save that just now.";
        QTest::newRow("unreadable") << fake::FakeReply::text(200, "[]") << false
                                    << "Couldn’t save that just now.";
    }
    void claims()
    {
        QFETCH(fake::FakeReply, reply);
        QFETCH(bool, taken);
        QFETCH(QString, status);
        m_settings->set(config(QStringLiteral("ada")));
        BookingShareCard* card = shareCard();
        QSignalSpy changed(card, &BookingShareCard::changed);
        card->handleField()->setText(QStringLiteral("ada-lo"));
        m_clock->advance(350ms);
        QTRY_COMPARE(card->isFree(), std::optional(true));
        m_service.server.script("POST", kSettings, test::later(reply, 100ms));
        QTest::keyClick(card->handleField(), Qt::Key_Return);
        QVERIFY(card->isClaiming());
        QCOMPARE(card->savePill()->text(), QStringLiteral("Saving…"));
        QVERIFY(!card->savePill()->isEnabled());
        QTRY_VERIFY(!card->isClaiming());
        QCOMPARE(test::requestsOf(m_service.server, "POST", kSettings).last().json(),
            (QJsonObject { { "slug", "ada-lo" } }));
        QCOMPARE(card->statusText(), status);
        QCOMPARE(changed.size(), taken ? 1 : 0);
        QCOMPARE(m_settings->value()->slug, taken ? QStringLiteral("ada-lo2") : QStringLiteral("ada"));
        QCOMPARE(card->handleField()->text(), QStringLiteral("ada-lo")); // the field keeps what was typed
        QVERIFY(!card->savePill()->isEnabled());
    }

    void theSwitchSavesAndShowsTheStoredValue()
    {
        m_settings->set(config(QStringLiteral("ada"), false));
        BookingShareCard* card = shareCard();
        QSignalSpy changed(card, &BookingShareCard::changed);
        m_service.server.script(
            "PATCH", kSettings, test::later(settingsReply(config(QStringLiteral("ada"), true)), 100ms));
        card->linkSwitch()->click();
        QVERIFY(!card->linkSwitch()->isOn()); // until the reply
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(card->linkSwitch()->isOn());
        QCOMPARE(body(patches().last()), (QJsonObject { { "enabled", true } }));

        m_service.server.script("PATCH", kSettings, test::refusal(500));
        card->linkSwitch()->click();
        QTRY_COMPARE(changed.size(), 2); // a failure reports too
        QVERIFY(card->linkSwitch()->isOn());
        QCOMPARE(body(patches().last()), (QJsonObject { { "enabled", false } }));
    }

    // --- the working-week card ---

    void withoutSettingsTheWeekCardShowsNothing()
    {
        WorkingWeekCard* card = weekCard();
        QVERIFY(!card->body()->isVisible());
        m_settings->set(config());
        QVERIFY(card->body()->isVisible());
        QCOMPARE(card->nameField()->text(), QStringLiteral("Intro call"));
        QCOMPARE(card->detailField()->text(), QStringLiteral("Link follows"));
        QCOMPARE(card->detailLabel()->text(), QStringLiteral("Note (optional)"));
        QCOMPARE(card->dayRows().size(), 7);
        QCOMPARE(card->dayRows().first().name->text(), QStringLiteral("Sunday"));
        QVERIFY(!card->dayRows().first().toggle->isOn());
        QVERIFY(card->dayRows().first().off->isVisible());
        QVERIFY(card->dayRows().at(1).start->isVisible());
        QCOMPARE(card->dayRows().at(1).start->text(), QStringLiteral("09:00"));
        QCOMPARE(card->menu(QStringLiteral("minNoticeHours"))->currentText(), QStringLiteral("4 hours"));
        QCOMPARE(card->subtitle(), QStringLiteral("Wexa never offers a time outside these hours."));

        // New settings fill an empty working copy and leave one with text.
        card->nameField()->clear();
        card->detailField()->setText(QStringLiteral("typed"));
        BookingConfig changed = config();
        changed.title = QStringLiteral("New name");
        changed.locationDetail = QStringLiteral("New detail");
        changed.location = QStringLiteral("phone");
        m_settings->set(changed);
        QCOMPARE(card->nameField()->text(), QStringLiteral("New name"));
        QCOMPARE(card->detailField()->text(), QStringLiteral("typed"));
        QCOMPARE(card->detailLabel()->text(), QStringLiteral("Number to call"));
    }

    void aMenuSavesItsKeyAndShowsTheStoredValue()
    {
        m_settings->set(config());
        WorkingWeekCard* card = weekCard();
        QSignalSpy changed(card, &WorkingWeekCard::changed);
        SettingsMenu* most = card->menu(QStringLiteral("maxPerDay"));
        BookingConfig reply = config();
        reply.maxPerDay = 8;
        m_service.server.script("PATCH", kSettings, test::later(settingsReply(reply), 100ms));
        most->choose(6);
        QCOMPARE(most->currentText(), QStringLiteral("4")); // the stored value until the reply
        QCOMPARE(card->subtitle(), QStringLiteral("Saving…"));
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(body(patches().last()), (QJsonObject { { "maxPerDay", 8 } }));
        QCOMPARE(most->currentText(), QStringLiteral("8"));
        QCOMPARE(card->subtitle(), QStringLiteral("Wexa never offers a time outside these hours."));
    }

    void aSecondEditWhileTheFirstIsInFlightKeepsTheFirst()
    {
        m_settings->set(config());
        WorkingWeekCard* card = weekCard();
        QSignalSpy changed(card, &WorkingWeekCard::changed);
        BookingConfig mondayOff = config();
        mondayOff.days[1].on = false;
        BookingConfig bothOff = mondayOff;
        bothOff.days[2].on = false;
        m_service.server.scriptSequence(
            "PATCH", kSettings, { test::later(settingsReply(mondayOff), 600ms), settingsReply(bothOff) });
        card->dayRows().at(1).toggle->click();
        card->dayRows().at(2).toggle->click(); // before Monday's reply
        QTRY_COMPARE(patches().size(), 1);
        QTest::qWait(100);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(patches().size(), 1); // one save at a time
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(patches().size(), 2);
        QCOMPARE(daysOn(body(patches().at(0))), QList<bool>({ false, false, true, true, true, true, false }));
        // Built from the first reply: Monday stays off.
        QCOMPARE(
            daysOn(body(patches().at(1))), QList<bool>({ false, false, false, true, true, true, false }));
        QVERIFY(!card->dayRows().at(1).toggle->isOn());
        QVERIFY(!card->dayRows().at(2).toggle->isOn());
        QVERIFY(!card->isSaving());
    }

    void aTimeIsSavedWhenEditingEnds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("ending");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        QTest::newRow("return") << "10:30" << int(Qt::Key_Return) << "10:30";
        QTest::newRow("escape") << "08:15" << int(Qt::Key_Escape) << "08:15";
        QTest::newRow("leaving the field") << "07:00" << 0 << "07:00";
        QTest::newRow("not a time") << "25:00" << int(Qt::Key_Return) << "";
        QTest::newRow("unfinished") << "9:3" << 0 << "";
        QTest::newRow("the stored time") << "09:00" << int(Qt::Key_Return) << "";
    }
    void aTimeIsSavedWhenEditingEnds()
    {
        QFETCH(QString, typed);
        QFETCH(int, ending);
        QFETCH(QString, sent);
        m_settings->set(config());
        WorkingWeekCard* card = weekCard();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        TimeField* start = card->dayRows().at(3).start;
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, typed);
        QTest::qWait(50);
        QCOMPARE(patches().size(), 0); // nothing while typing, even a valid time
        if (ending)
            QTest::keyClick(start, Qt::Key(ending));
        else
            card->dayRows().at(3).end->setFocus();
        QTest::qWait(100);
        if (sent.isEmpty()) {
            QCOMPARE(patches().size(), 0);
            QCOMPARE(start->text(), QStringLiteral("09:00"));
            return;
        }
        QTRY_COMPARE(patches().size(), 1);
        const QJsonArray days = body(patches().first()).value(QStringLiteral("days")).toArray();
        QCOMPARE(days.at(3).toObject().value(QStringLiteral("start")).toString(), sent);
        QCOMPARE(days.at(4).toObject().value(QStringLiteral("start")).toString(), QStringLiteral("09:00"));
    }

    void theNameIsSavedOnReturnAndEscape()
    {
        m_settings->set(config());
        m_service.server.script("PATCH", kSettings, settingsReply(config()));
        WorkingWeekCard* card = weekCard();
        card->nameField()->setText(QStringLiteral(" Quick chat "));
        QTest::keyClick(card->nameField(), Qt::Key_Escape);
        QTRY_COMPARE(patches().size(), 1);
        QCOMPARE(body(patches().last()), (QJsonObject { { "title", " Quick chat " } }));
        QCOMPARE(card->nameField()->text(), QStringLiteral(" Quick chat ")); // Escape keeps it
        card->detailField()->clear();
        QTest::keyClick(card->detailField(), Qt::Key_Return);
        QTRY_COMPARE(patches().size(), 2);
        QCOMPARE(body(patches().last()), (QJsonObject { { "locationDetail", "" } }));
    }

    void aTextIsSavedOnlyWhenItChanged_data()
    {
        QTest::addColumn<bool>("name"); // else the place's detail
        QTest::addColumn<int>("ending");
        QTest::addColumn<QStringList>("typed"); // each followed by the ending key
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("the stored name")
            << true << int(Qt::Key_Return) << QStringList { "Intro call" } << QStringList {};
        QTest::newRow("the stored detail")
            << false << int(Qt::Key_Escape) << QStringList { "Link follows" } << QStringList {};
        QTest::newRow("the same text again before the reply")
            << true << int(Qt::Key_Return) << QStringList { "Chat", "Chat" } << QStringList { "Chat" };
        QTest::newRow("back to the stored text before the reply")
            << false << int(Qt::Key_Escape) << QStringList { "Desk 4", "Link follows" }
            << QStringList { "Desk 4", "Link follows" };
    }
    void aTextIsSavedOnlyWhenItChanged()
    {
        QFETCH(bool, name);
        QFETCH(int, ending);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, sent);
        m_settings->set(config());
        WorkingWeekCard* card = weekCard();
        QLineEdit* field = name ? card->nameField() : card->detailField();
        m_service.server.script("PATCH", kSettings, test::later(settingsReply(config()), 200ms));
        for (const QString& text : typed) {
            field->setText(text);
            QTest::keyClick(field, Qt::Key(ending));
        }
        QTRY_VERIFY(!card->isSaving());
        QTest::qWait(100);
        QStringList saved;
        for (const fake::FakeRequest& patch : patches())
            saved.append(body(patch).value(name ? "title" : "locationDetail").toString());
        QCOMPARE(saved, sent);
    }

    void aFailedSaveShowsTheStoredValueAndNoMessage()
    {
        m_settings->set(config());
        WorkingWeekCard* card = weekCard();
        QSignalSpy changed(card, &WorkingWeekCard::changed);
        m_service.server.script("PATCH", kSettings, test::refusal(500));
        card->protectedRow().toggle->click();
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(body(patches().last()), (QJsonObject { { "breakOn", false } }));
        QVERIFY(card->protectedRow().toggle->isOn());
        QCOMPARE(card->subtitle(), QStringLiteral("Wexa never offers a time outside these hours."));
        QCOMPARE(m_settings->value(), std::optional(config()));
    }

    // --- the two cards together ---

    void theSwitchAndTheWeekSaveInTurn_data()
    {
        QTest::addColumn<bool>("switchFirst");
        QTest::newRow("the switch, then a day") << true;
        QTest::newRow("a day, then the switch") << false;
    }
    // The first reply is slow: had the second save gone out beside it, the
    // first reply would land last and undo the second change.
    void theSwitchAndTheWeekSaveInTurn()
    {
        QFETCH(bool, switchFirst);
        m_settings->set(config(QStringLiteral("ada"), false));
        const auto [share, week] = bothCards();
        QSignalSpy shareChanged(share, &BookingShareCard::changed);
        QSignalSpy weekChanged(week, &WorkingWeekCard::changed);
        BookingConfig switchedOn = config(QStringLiteral("ada"), true);
        BookingConfig mondayOff = config(QStringLiteral("ada"), false);
        mondayOff.days[1].on = false;
        BookingConfig both = switchedOn;
        both.days[1].on = false;
        m_service.server.scriptSequence("PATCH", kSettings,
            { test::later(settingsReply(switchFirst ? switchedOn : mondayOff), 800ms), settingsReply(both) });
        if (switchFirst) {
            share->linkSwitch()->click();
            week->dayRows().at(1).toggle->click();
        } else {
            week->dayRows().at(1).toggle->click();
            share->linkSwitch()->click();
        }
        QCOMPARE(week->isSaving(), true);
        QTRY_COMPARE(patches().size(), 1);
        QTest::qWait(200);
        QCOMPARE(patches().size(), 1); // the second waits for the first reply
        QTRY_COMPARE(shareChanged.size() + weekChanged.size(), 2);
        QCOMPARE(shareChanged.size(), 1);
        QCOMPARE(weekChanged.size(), 1);
        QCOMPARE(patches().size(), 2);
        QCOMPARE(body(patches().at(switchFirst ? 0 : 1)), (QJsonObject { { "enabled", true } }));
        QCOMPARE(daysOn(body(patches().at(switchFirst ? 1 : 0))),
            QList<bool>({ false, false, true, true, true, true, false }));
        QTest::qWait(100);
        QCOMPARE(m_settings->value(), std::optional(both));
        QVERIFY(share->linkSwitch()->isOn());
        QVERIFY(!week->dayRows().at(1).toggle->isOn());
        QVERIFY(!m_saves->isSaving());
    }
};

WEXA_TEST_MAIN_IN_LONDON(TestBookingCards)
#include "test_booking_cards.moc"
