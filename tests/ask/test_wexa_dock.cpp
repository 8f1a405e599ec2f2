/*
 * Drives the dock in the corner of a window as a user would, against a fake server, and checks
 * both what it shows and what it sends. Corner builds the window with a page under the dock; its
 * ask() types a question, presses Return and waits until the conversation has stopped thinking.
 * Replies are scripted on the server before a question is sent, and the requests it received are
 * read back afterwards. The signed-in service and the fake Ask service are shared by the tests,
 * and the former is reset before each one, while each Corner starts with a dock and conversation
 * of its own.
 */
#include "ask/conversation.h"
#include "ask/dock_button.h"
#include "ask/dock_send.h"
#include "ask/link_row.h"
#include "ask/wexa_dock.h"
#include "ask_doubles.h"
#include "fake_ask_service.h"
#include "outside_text_check.h"
#include "signed_in_service.h"
#include "ui/main_window_bindings.h"
#include "ui/selectable_text.h"
#include "ui/turn_view.h"
#include "ui/wexa_mac_theme.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using namespace std::chrono_literals;

// Lets an optional Viewing travel through the test data, where values are carried in a QVariant.
Q_DECLARE_METATYPE(std::optional<wexa::Viewing>)

namespace {

const QString kAsk = QStringLiteral("/api/ask");

// A section under the dock: lines of white text on black, or only the
// black.
class TextPage : public QWidget {
public:
    using QWidget::QWidget;
    // Can be changed without calling update(), because grab() paints the page anew.
    bool written = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!written)
            return;
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(16);
        font.setBold(true);
        painter.setFont(font);
        // Lines of 16 pixel text every 18 pixels leave hardly a gap, so wherever the panel let
        // something through, there would be white to see.
        for (int y = 16; y < height(); y += 18)
            painter.drawText(0, y, QString(120, QLatin1Char('W')));
    }
};

// A dock laid over the corner of a window, as the main window lays it.
struct Corner {
    // The page is created before the dock and both are children of the window, so the dock is
    // stacked above it. Without a viewing the dock knows nothing of what the user is looking at.
    Corner(test::SignedInService& service, std::optional<Viewing> viewing = std::nullopt)
        : page(new TextPage(&window))
        , dock(new WexaDock(service.session, opener, viewing, &window))
    {
        auto* grid = new QGridLayout(&window);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(page, 0, 0);
        // Page and dock share one grid cell: the page fills it, and the alignment keeps the dock
        // at its own size in the corner.
        grid->addWidget(dock, 0, 0, Qt::AlignBottom | Qt::AlignRight);
        window.resize(1000, 760);
        window.show();
    }

    // False if the conversation is still thinking after 10 seconds.
    bool waitIdle()
    {
        return QTest::qWaitFor([this] { return !dock->conversation()->isThinking(); }, 10000);
    }
    // Goes the way of the keyboard, from the input to the Return key. It is also true when nothing
    // was sent, as the conversation is then idle at once, so callers check the turns or the
    // requests as well.
    bool ask(const QString& text)
    {
        dock->input()->setText(text);
        QTest::keyClick(dock->input(), Qt::Key_Return);
        return waitIdle();
    }
    const QList<Turn>& turns() const { return dock->conversation()->turns(); }

    // The order of these members matters: the dock gets a reference to the opener and is deleted
    // by its parent, the window. Members are destroyed from last to first, so the window and the
    // dock go before the opener.
    test::RecordingOpener opener;
    QWidget window;
    TextPage* page;
    WexaDock* dock;
};

// Works on its own copy of the reply, so the one passed in keeps its delay.
FakeReply delayed(FakeReply reply, std::chrono::milliseconds delay)
{
    reply.delay = delay;
    return reply;
}

} // namespace

class TestWexaDock : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Built on the server inside m_service, so it must be destroyed first; cleanupTestCase keeps
    // that order.
    std::unique_ptr<FakeAskService> m_stand;

    FakeServer& server() { return m_service->server; }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before anything is built that might read it. The link addresses expected further
        // down start with it.
        qputenv("WEXA_WEB", "https://app.wexa.test");
        m_service = std::make_unique<test::SignedInService>();
        m_stand = std::make_unique<FakeAskService>(m_service->server);
    }
    // Runs before each test and each data row. The arrow calls the service's own reset, whereas
    // the dot in cleanupTestCase empties the pointer and destroys the service.
    void init() { m_service->reset(); }
    void cleanupTestCase()
    {
        m_stand.reset();
        m_service.reset();
    }

    void opensAndClosesAboveTheLauncherKeepingItsConversation()
    {
        Corner corner(*m_service);
        WexaDock* dock = corner.dock;
        QVERIFY(!dock->isOpen());
        QVERIFY(dock->panel()->isHidden());
        // Closed, the dock is just the launcher with 20 around it: 52 + 2 * 20 is 92.
        QCOMPARE(dock->size(), QSize(92, 92));
        QCOMPARE(dock->launcher()->text(), QStringLiteral("Ask Wexa"));

        // The click is aimed at the circle because the rest of the launcher's rectangle does not
        // react, as the end of this test shows.
        QTest::mouseClick(dock->launcher(), Qt::LeftButton, {}, dock->launcher()->circle().center());
        QVERIFY(dock->isOpen());
        QVERIFY(dock->launcher()->isOpen());
        // The width is the panel's 380 and 20 on either side. The height is 20, the panel's 402,
        // the gap of 12, the launcher's 52 and 20 again, which makes 506.
        QVERIFY(QTest::qWaitFor([&] { return dock->size() == QSize(420, 506); }, 2000));
        // The panel sits 12 above the launcher, both 20 in from the corner.
        QTest::qWait(250);
        QCOMPARE(dock->panel()->geometry(), QRect(20, 20, 380, 402));
        QCOMPARE(dock->geometry().bottomRight(), corner.window.rect().bottomRight());
        // A window that the desktop has not activated gives no widget the focus, so the focus is
        // required only of an active one.
        QVERIFY(dock->input()->hasFocus() || !corner.window.isActiveWindow());

        QVERIFY(corner.ask(QStringLiteral("What's on today?")));
        QTest::mouseClick(dock->closeButton(), Qt::LeftButton);
        QVERIFY(!dock->isOpen());
        // The dock counts as closed at once, but the panel takes a moment to go out, so its hiding
        // is waited for.
        QVERIFY(QTest::qWaitFor([&] { return dock->panel()->isHidden(); }, 2000));
        QTest::mouseClick(dock->launcher(), Qt::LeftButton, {}, dock->launcher()->circle().center());
        // The question and its answer survived the closing, and there is still one view for each.
        QCOMPARE(corner.turns().size(), 2);
        QCOMPARE(dock->turnViews().size(), 2);
        // A click beside the circle is not the launcher's.
        QTest::mouseClick(dock->launcher(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(dock->isOpen());
    }

    // Open, the panel is a sheet of its own: nothing of the section under it
    // shows through, in its empty conversation area or anywhere else.
    void theOpenPanelHidesWhatLiesUnderIt()
    {
        Corner corner(*m_service);
        corner.dock->setOpen(true);
        QTest::qWait(300); // the panel has come in
        corner.dock->input()->clearFocus(); // no caret blinks between the pictures
        // Inside the rounded corners, whose outside is the section's.
        const QRect panel
            = QRect(corner.dock->panel()->mapTo(&corner.window, QPoint()), corner.dock->panel()->size())
                  .adjusted(16, 16, -16, -16);
        // Two pictures of the same area are compared, one with text beneath the panel and one
        // without. An opaque panel gives the same pixels in both.
        const QImage written = corner.window.grab(panel).toImage();
        corner.page->written = false;
        const QImage blank = corner.window.grab(panel).toImage();
        QCOMPARE(written.size(), blank.size());
        int through = 0;
        for (int y = 0; y < written.height(); ++y) {
            // A difference adds 1, so the sum is the number of pixels that show through and can be
            // named in the message.
            for (int x = 0; x < written.width(); ++x)
                through += written.pixel(x, y) != blank.pixel(x, y);
        }
        QVERIFY2(
            through == 0, qPrintable(QStringLiteral("%1 pixels show the text under the panel").arg(through)));
    }

    void sendsTheLastTenTurnsAndTheViewingOfTheMoment()
    {
        MainWindowBindings bindings;
        bindings.setViewing(
            Viewing { QStringLiteral("Diary"), QStringLiteral("Tuesday"), QStringLiteral("3 events") });
        Corner corner(*m_service);
        // From here on the dock takes its viewing from the bindings, so a change made there later
        // reaches the next question.
        corner.dock->follow(bindings);
        server().script("POST", kAsk, test::answerReply(QStringLiteral("ok")));
        for (int question = 0; question < 7; ++question) {
            // Questions 0 to 2 go out with the Diary and 3 to 6 with the Outbox, which shows that
            // the viewing is read when a question is sent and not when the dock is made.
            if (question == 3)
                bindings.setViewing(Viewing { QStringLiteral("Outbox"), std::nullopt, std::nullopt });
            QVERIFY(corner.ask(QStringLiteral("Question %1").arg(question)));
        }
        const QList<QJsonObject> asked = test::askedJson(server());
        QCOMPARE(asked.size(), 7);
        QStringList all;
        for (const Turn& turn : corner.turns())
            all.append(turn.text);
        for (int question = 0; question < 7; ++question) {
            const int before = 2 * question;
            // Each earlier question left two turns. Before question 6 there are 12, and with a
            // history of 10 the first two are dropped, so it begins at turn 2.
            const int from = std::max(0, before - WexaDock::kHistory);
            // The slice ends before the question itself: that is sent apart from the history and
            // must not appear in it twice.
            QCOMPARE(test::historyTexts(asked.at(question)), all.mid(from, before - from));
        }
        QCOMPARE(test::historyTexts(asked.at(6)).first(), QStringLiteral("Question 1"));
        QCOMPARE(asked.at(0).value(QStringLiteral("viewing")).toObject(),
            (QJsonObject { { QStringLiteral("surface"), QStringLiteral("Diary") },
                { QStringLiteral("label"), QStringLiteral("Tuesday") },
                { QStringLiteral("detail"), QStringLiteral("3 events") } }));
        // Parts of the viewing that are not set are left out of the JSON, not sent as null or as
        // empty text.
        QCOMPARE(asked.at(3).value(QStringLiteral("viewing")).toObject(),
            (QJsonObject { { QStringLiteral("surface"), QStringLiteral("Outbox") } }));
        // A question from the dock carries no attached parts, so no picture or document goes with
        // it.
        QVERIFY(server().requestsTo(kAsk).last().parts().isEmpty());
    }

    void theSightChipShowsWhatWexaCanSeeUntilTheFirstQuestion_data()
    {
        QTest::addColumn<std::optional<Viewing>>("viewing");
        QTest::addColumn<std::optional<QString>>("sight");
        QTest::newRow("no viewing") << std::optional<Viewing>() << std::optional<QString>();
        // Without a label there is nothing to put on the chip, though the viewing is still sent
        // with the question.
        QTest::newRow("a viewing without a label")
            << std::optional(Viewing { QStringLiteral("Outbox"), std::nullopt, std::nullopt })
            << std::optional<QString>();
        QTest::newRow("a labelled viewing") << std::optional(
            Viewing { QStringLiteral("Diary"), QStringLiteral("Tuesday 4 March"), std::nullopt })
                                            << std::optional(QStringLiteral("Wexa can see: Tuesday 4 March"));
    }
    void theSightChipShowsWhatWexaCanSeeUntilTheFirstQuestion()
    {
        QFETCH(std::optional<Viewing>, viewing);
        QFETCH(std::optional<QString>, sight);
        Corner corner(*m_service, viewing);
        corner.dock->setOpen(true);
        QCOMPARE(corner.dock->sightText(), sight);
        QVERIFY(corner.ask(QStringLiteral("Hello")));
        // The first question takes the chip away for good reason to check: the request below must
        // still hold the viewing although it is no longer shown.
        QCOMPARE(corner.dock->sightText(), std::nullopt);
        // Sending depends on whether there is a viewing, not on whether the chip had a label to
        // show.
        QCOMPARE(test::askedJson(server()).first().contains(QStringLiteral("viewing")), viewing.has_value());
    }

    void theSightChipShowsItsLabelAsWritten_data() { test::addHostileTexts(); }
    void theSightChipShowsItsLabelAsWritten()
    {
        QFETCH(QString, hostile);
        Corner corner(*m_service, Viewing { QStringLiteral("Diary"), hostile, std::nullopt });
        corner.dock->setOpen(true);
        // The label is appended as it stands, without escaping or shortening.
        QCOMPARE(corner.dock->sightText(), QStringLiteral("Wexa can see: ") + hostile);
        QCOMPARE(test::notAsWritten(corner.dock, hostile).join(u'\n'), QString());
    }

    void aFailureIsAFailedTurnAndTheQuestionComesBack()
    {
        Corner corner(*m_service);
        corner.dock->setOpen(true);
        // The delay leaves time to look at the dock while the question is on its way; an immediate
        // reply could end that state before it is checked.
        server().script("POST", kAsk, delayed(FakeReply::json(500, QJsonObject {}), 200ms));
        corner.dock->input()->setText(QStringLiteral(" Move my 10:00 "));
        corner.dock->send();
        QVERIFY(corner.dock->sendButton()->isBusy());
        QVERIFY(!corner.dock->sendButton()->isEnabled());
        QVERIFY(corner.dock->showsWorking());
        corner.dock->input()->setText(QStringLiteral("typed meanwhile"));
        QTest::keyClick(corner.dock->input(), Qt::Key_Return);
        // Return does nothing while an answer is pending: there is still the one question, and no
        // second was added.
        QCOMPARE(corner.turns().size(), 1);
        QVERIFY(corner.waitIdle());
        QCOMPARE(corner.turns().size(), 2);
        QCOMPARE(corner.turns().last().text, QStringLiteral("Wexa couldn't finish that. Try again."));
        QVERIFY(corner.turns().last().failed);
        // The failed question comes back without the spaces around it, and it replaces what was
        // typed in the meantime.
        QCOMPARE(corner.dock->input()->text(), QStringLiteral("Move my 10:00"));
        QVERIFY(!corner.dock->showsWorking());
        TurnView* failed = corner.dock->turnViews().last();
        QCOMPARE(failed->textView()->palette().color(QPalette::Text), WexaMacTheme::bad());

        server().script("POST", kAsk, test::answerReply(QStringLiteral("Moved.")));
        QVERIFY(corner.ask(QStringLiteral("Again")));
        // A failed turn stays part of the history, so the next request holds the question and the
        // failure text like any other pair.
        QCOMPARE(test::historyTexts(test::askedJson(server()).last()),
            (QStringList {
                QStringLiteral("Move my 10:00"), QStringLiteral("Wexa couldn't finish that. Try again.") }));
    }

    void answersKeepTheirLinksButNotTheirFiles()
    {
        Corner corner(*m_service);
        test::RecordingOpener& opener = corner.opener;
        corner.dock->setOpen(true);
        // The reply has two links, a file and a page to open, so the test can see which of them
        // the dock takes up.
        const QJsonObject extra {
            { QStringLiteral("links"),
                QJsonArray { QJsonObject { { QStringLiteral("title"), QStringLiteral("Notifications") },
                                 { QStringLiteral("path"), QStringLiteral("/notifications") } },
                    QJsonObject { { QStringLiteral("title"), QStringLiteral("Help") },
                        { QStringLiteral("path"), QStringLiteral("https://help.wexa.test/x") } } } },
            { QStringLiteral("files"),
                QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("f") },
                    { QStringLiteral("name"), QStringLiteral("a.pdf") } } } },
            { QStringLiteral("open"),
                QJsonObject { { QStringLiteral("url"), QStringLiteral("https://wexa.test/lists") },
                    { QStringLiteral("label"), QStringLiteral("Lists") } } }
        };
        server().script("POST", kAsk, test::answerReply(QString(), extra));
        QVERIFY(corner.ask(QStringLiteral("Add milk")));
        const Turn& answer = corner.turns().last();
        // The answer's text was empty. A fixed sentence takes its place, so the turn is not blank.
        QCOMPARE(answer.text, QStringLiteral("Done \u2014 but I can't tell you what changed."));
        // The file was in the reply, but the dock drops it from the turn, and no row is made for
        // it.
        QVERIFY(answer.files.isEmpty());
        QCOMPARE(answer.links.size(), 2);
        // The page opened and the dock stayed open.
        QCOMPARE(opener.opened, QList<QUrl> { QUrl(QStringLiteral("https://wexa.test/lists")) });
        QVERIFY(corner.dock->isOpen());

        TurnView* view = corner.dock->turnViews().last();
        QCOMPARE(view->linkViews().size(), 2);
        QTest::qWait(50);
        QTest::mouseClick(view->linkViews().at(0), Qt::LeftButton);
        QTest::mouseClick(view->linkViews().at(1), Qt::LeftButton);
        // The first entry is the page that opened by itself, so the clicks are compared from the
        // second on. A path is completed with the web address, a whole address is used as it is.
        QCOMPARE(opener.opened.mid(1),
            (QList<QUrl> { QUrl(QStringLiteral("https://app.wexa.test/notifications")),
                QUrl(QStringLiteral("https://help.wexa.test/x")) }));
        QVERIFY(corner.dock->isOpen());
    }

    void blankQuestionsAreNotAsked()
    {
        Corner corner(*m_service);
        corner.dock->setOpen(true);
        corner.dock->input()->setText(QStringLiteral("   "));
        // Text of spaces counts as empty, so the button is disabled and drawn faint. Return is
        // tried too, because it does not go through the button.
        QVERIFY(!corner.dock->sendButton()->isEnabled());
        QCOMPARE(corner.dock->sendButton()->drawnOpacity(), 0.4);
        QTest::keyClick(corner.dock->input(), Qt::Key_Return);
        QVERIFY(corner.turns().isEmpty());
        QVERIFY(server().requestsTo(kAsk).isEmpty());
        corner.dock->input()->setText(QStringLiteral("x"));
        QVERIFY(corner.dock->sendButton()->isEnabled());
        QCOMPARE(corner.dock->sendButton()->drawnOpacity(), 1.0);
    }

    void hiddenByItsWindowItForgetsItsConversation()
    {
        Corner corner(*m_service);
        test::RecordingOpener& opener = corner.opener;
        corner.dock->setOpen(true);
        QVERIFY(corner.ask(QStringLiteral("First")));
        // A pending answer that comes after the dock forgot changes nothing
        // (its page still opens: the user asked for it).
        server().script("POST", kAsk,
            delayed(test::answerReply(QStringLiteral("Late"),
                        QJsonObject { { QStringLiteral("open"),
                            QJsonObject { { QStringLiteral("url"), QStringLiteral("https://wexa.test/late") },
                                { QStringLiteral("label"), QString() } } } }),
                200ms));
        corner.dock->input()->setText(QStringLiteral("Second"));
        // Sent without waiting, so the answer is still on its way during the hiding and showing
        // below.
        corner.dock->send();

        // The window hiding and showing again keeps it.
        corner.window.hide();
        corner.window.show();
        // The first question, its answer and the second question, whose answer has not come yet.
        QCOMPARE(corner.turns().size(), 3);
        // Hidden on its own (Ask is shown) it starts afresh.
        corner.dock->hide();
        // The dock is hidden while its window stays visible, which is what tells this case from
        // the one before. It comes back closed, with no turns and an empty input.
        corner.dock->show();
        QVERIFY(!corner.dock->isOpen());
        QVERIFY(corner.turns().isEmpty());
        QVERIFY(corner.dock->turnViews().isEmpty());
        QVERIFY(corner.dock->input()->text().isEmpty());
        // Once the late answer is in (its page opened), the dock is still empty.
        QTRY_COMPARE_WITH_TIMEOUT(opener.opened.size(), 1, 10000);
        QCOMPARE(opener.opened.last(), QUrl(QStringLiteral("https://wexa.test/late")));
        QVERIFY(corner.turns().isEmpty());
        // The pending question is forgotten as well, so the dock does not stay in its thinking
        // state.
        QVERIFY(!corner.dock->conversation()->isThinking());
    }
};

// Supplies the main function with a QApplication, which the widgets need before the first Corner
// is built.
QTEST_MAIN(TestWexaDock)
#include "test_wexa_dock.moc"
