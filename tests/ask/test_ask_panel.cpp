#include "ask/ask_panel.h"
#include "ask/ask_panel_view.h"
#include "ask/conversation.h"
#include "ask/link_row.h"
#include "ask/screen_toggle.h"
#include "ask_doubles.h"
#include "fake_ask_service.h"
#include "platform/desktop_compositor.h"
#include "signed_in_service.h"
#include "ui/gold_spinner.h"
#include "ui/outside_text.h"
#include "ui/selectable_text.h"
#include "ui/wexa_mac_theme.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegion>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using namespace std::chrono_literals;

namespace {

const QString kAsk = QStringLiteral("/api/ask");
const QByteArray kPicture("\x89PNG picture", 12);

// A window of the application that records the keys it is given.
class KeyWindow : public QWidget {
public:
    QList<int> keys;

protected:
    // Does not call the base class, so a recorded key stops here. A key gets this far only if no
    // event filter, shortcut or child widget has taken it first.
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

// Stands in for the screen capture: records what it was told to leave out.
struct FakeCapture {
    // The returned function keeps a pointer to this object, so the object must outlive the panel
    // that is given it. The picture is read at each call, which lets a test change it between
    // questions; nullopt plays a capture that yields nothing.
    AskPanelView::Capture function()
    {
        return [this](QList<QWidget*> excluding) -> QCoro::Task<std::optional<QByteArray>> {
            ++calls;
            excluded = excluding;
            co_return picture;
        };
    }
    int calls = 0;
    QList<QWidget*> excluded;
    std::optional<QByteArray> picture = kPicture;
};

// Holds a reply back, so that a test can act while the question is still pending.
FakeReply delayed(FakeReply reply, std::chrono::milliseconds delay)
{
    reply.delay = delay;
    return reply;
}

// An answer that also asks for a page to be opened.
FakeReply opening(const QString& url, const QString& text = QStringLiteral("Opening it."))
{
    return test::answerReply(text,
        QJsonObject { { QStringLiteral("open"),
            QJsonObject {
                { QStringLiteral("url"), url }, { QStringLiteral("label"), QStringLiteral("x") } } } });
}

} // namespace

class TestAskPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Works on the server inside m_service, so it is made after the service and must be destroyed
    // before it.
    std::unique_ptr<FakeAskService> m_stand;

    FakeServer& server() { return m_service->server; }

    // False when no answer came within ten seconds, which the callers turn into a failure with
    // QVERIFY.
    static bool waitIdle(AskPanelView* view)
    {
        return QTest::qWaitFor([view] { return !view->conversation()->isThinking(); }, 10000);
    }
    // Sends as a person does, with Return in the field. The text replaces whatever the field held,
    // such as a question given back after a failure.
    static bool ask(AskPanelView* view, const QString& text)
    {
        view->input()->setText(text);
        QTest::keyClick(view->input(), Qt::Key_Return);
        return waitIdle(view);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The address that link paths are joined to; the link test expects "/diary" to open under
        // it. Set before the service and the first view are made.
        qputenv("WEXA_WEB", "https://app.wexa.test");
        m_service = std::make_unique<test::SignedInService>();
        m_stand = std::make_unique<FakeAskService>(m_service->server);
    }
    // Tests count requests from zero and expect no script left over from the test before.
    void init() { m_service->reset(); }
    // A test that pretends a compositor runs or not leaves the desktop's own
    // answer to the next, also when it fails half-way.
    void cleanup() { DesktopCompositor::setRunningForTests(std::nullopt); }
    void cleanupTestCase()
    {
        m_stand.reset();
        m_service.reset();
    }

    // The panel is centred across the area: (1280 - 620) / 2 = 330. Its lower edge lies above the
    // area's middle by 12 percent of the area's height, rounded, and its own height is then taken
    // off: 304 - 60 = 244.
    void placesThePanelAboveTheMiddle_data()
    {
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("origin");
        // Lower edge at 400 - 96 = 304.
        QTest::newRow("whole screen") << QSize(620, 60) << QRect(0, 0, 1280, 800) << QPoint(330, 244);
        // The middle is counted from the area's own top, 30 + 770 / 2, and 12 percent of 770
        // rounds to 92.
        QTest::newRow("below a top bar")
            << QSize(620, 60) << QRect(0, 30, 1280, 770) << QPoint(330, 30 + 385 - 92 - 60);
        // The area's left edge counts too: 1280 + (1920 - 620) / 2 = 1930. Here 129.6 rounds up to
        // 130.
        QTest::newRow("second screen")
            << QSize(620, 200) << QRect(1280, 0, 1920, 1080) << QPoint(1930, 540 - 130 - 200);
        // 304 - 600 would be -296, so the top is held at the area's edge.
        QTest::newRow("never above the area") << QSize(620, 600) << QRect(0, 0, 1280, 800) << QPoint(330, 0);
    }
    void placesThePanelAboveTheMiddle()
    {
        QFETCH(QSize, panel);
        QFETCH(QRect, area);
        QFETCH(QPoint, origin);
        QCOMPARE(AskPanel::placement(panel, area), origin);
    }

    // Where nothing composites the desktop, the rounded panel is cut to its
    // shape, so that its corners show what is behind it rather than black,
    // also once an answer has made it taller.
    void withoutACompositorThePanelIsCutToItsShape_data()
    {
        QTest::addColumn<bool>("compositor");
        QTest::newRow("a compositor runs") << true;
        QTest::newRow("none runs (plain X11)") << false;
    }
    void withoutACompositorThePanelIsCutToItsShape()
    {
        QFETCH(bool, compositor);
        DesktopCompositor::setRunningForTests(compositor);
        test::RecordingOpener opener;
        test::ScriptedPermission permission(true);
        AskPanel panel(m_service->session, opener);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.window()));
        // Used before and after the answer, because the mask has to follow the window's height.
        const auto checkShape = [&] {
            const QRegion mask = panel.window()->mask();
            const QRect whole = panel.window()->rect();
            // An empty mask means the window is not cut at all, which is right only while a
            // compositor runs.
            QCOMPARE(mask.isEmpty(), compositor);
            if (!compositor) {
                for (const QPoint corner :
                    { whole.topLeft(), whole.topRight(), whole.bottomLeft(), whole.bottomRight() })
                    QVERIFY(!mask.contains(corner));
                QVERIFY(mask.contains(whole.center()));
                // A point just above the bottom edge, which a mask left at the earlier, lower
                // height would not cover.
                QVERIFY(mask.contains(QPoint(whole.center().x(), whole.bottom() - 1)));
            }
        };
        checkShape();
        // A failed check inside the lambda returns from the lambda alone, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        server().script("POST", kAsk, test::answerReply(QStringLiteral("A longer answer.")));
        QVERIFY(ask(panel.view(), QStringLiteral("What now?")));
        // Makes sure the window did grow; otherwise the second shape check would prove nothing
        // new.
        QVERIFY(panel.window()->height() > AskPanelView::kInputHeight);
        checkShape();
        panel.close();
    }

    void everyShowStartsAFreshPanel()
    {
        test::RecordingOpener opener;
        test::ScriptedPermission permission(true);
        AskPanel panel(m_service->session, opener);
        QVERIFY(!panel.window());
        // The hot key: shows, closes, shows.
        const auto hotKey = [&] { panel.isShown() ? panel.close() : panel.show(); };
        hotKey();
        QVERIFY(panel.isShown());
        // A QPointer turns null when the view is deleted, which is how the test can see that
        // closing really disposes of it.
        QPointer<AskPanelView> first = panel.view();
        QCOMPARE(first->width(), AskPanelView::kWidth);
        QVERIFY(first->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(first->windowFlags() & Qt::WindowStaysOnTopHint);
        // Leaves a text and a switched-on toggle behind, so that a reused view could be told from
        // a fresh one.
        first->input()->setText(QStringLiteral("half a question"));
        QTest::mouseClick(first->screenToggle(), Qt::LeftButton);
        QVERIFY(first->screenToggle()->isOn());

        hotKey();
        QVERIFY(!panel.isShown());
        QVERIFY(!panel.window());
        // The panel lets go of its window at once, but the view may be deleted later from the
        // event loop, hence the wait.
        QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }, 2000));

        hotKey();
        QVERIFY(panel.isShown());
        QVERIFY(panel.view()->input()->text().isEmpty());
        QVERIFY(!panel.view()->screenToggle()->isOn());
        // No value means that nothing has been answered yet, which differs from an empty answer.
        QCOMPARE(panel.view()->answer(), std::nullopt);
        // A show while shown keeps what the panel holds.
        panel.view()->input()->setText(QStringLiteral("kept"));
        panel.show();
        QCOMPARE(panel.view()->input()->text(), QStringLiteral("kept"));
        panel.close();
        panel.close(); // safe when already closed
    }

    void escapeInAnyWindowClosesThePanelAndGoesNoFurther()
    {
        test::RecordingOpener opener;
        AskPanel panel(m_service->session, opener);
        KeyWindow other;
        int shortcuts = 0;
        auto* edit = new QLineEdit(&other);
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &other);
        connect(shortcut, &QShortcut::activated, this, [&] { ++shortcuts; });
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        edit->setFocus();
        panel.show();
        panel.show(); // twice, as the popover's row may
        // The key goes to a field in another window, yet it closes the panel and the shortcut
        // there does not fire. The next Escape must reach the shortcut, which shows that the
        // second show() left nothing behind that still takes the key.
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!panel.isShown());
        QCOMPARE(shortcuts, 0);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(shortcuts, 1);
        // With the field hidden, the key is sent to the window itself, and the shortcut still
        // takes it.
        edit->hide();
        QTest::keyClick(&other, Qt::Key_Escape);
        QCOMPARE(shortcuts, 2);
        // Without the shortcut, Escape arrives as an ordinary key press that the window can
        // record.
        delete shortcut;
        other.keys.clear();
        QTest::keyClick(&other, Qt::Key_Escape);
        QCOMPARE(other.keys, QList<int> { Qt::Key_Escape });
        // Escape in the panel itself closes it too.
        panel.show();
        QTest::keyClick(panel.view()->input(), Qt::Key_Escape);
        QVERIFY(!panel.isShown());
        QTest::keyClick(&other, Qt::Key_A);
        // Still a single Escape: the one that closed the panel did not travel on to this window,
        // while the later A did arrive.
        QCOMPARE(other.keys, (QList<int> { Qt::Key_Escape, Qt::Key_A }));
    }

    void asksAloneAndWithTheScreenWhileTheToggleIsOn()
    {
        test::RecordingOpener opener;
        test::ScriptedPermission permission(true);
        FakeCapture capture;
        AskPanel panel(m_service->session, opener);
        // Set before show(), which makes the view that asks for the picture.
        panel.setCapture(capture.function());
        panel.show();
        AskPanelView* view = panel.view();
        // A script stays in force until it is cleared, so this one answers both questions.
        server().script("POST", kAsk, test::answerReply(QStringLiteral("Plain answer")));
        QVERIFY(ask(view, QStringLiteral("First")));
        QVERIFY(ask(view, QStringLiteral("Second")));
        QCOMPARE(capture.calls, 0);
        const QList<QJsonObject> asked = test::askedJson(server());
        QCOMPARE(asked.size(), 2);
        // Each question stands alone: the second carries nothing of the first, nor what is being
        // viewed.
        QVERIFY(test::historyTexts(asked.at(1)).isEmpty());
        QVERIFY(!asked.at(1).contains(QStringLiteral("viewing")));

        // A capture that yields nothing sends the question without a picture.
        QTest::mouseClick(view->screenToggle(), Qt::LeftButton);
        QVERIFY(view->screenToggle()->isOn());
        capture.picture = std::nullopt;
        QVERIFY(ask(view, QStringLiteral("And now?")));
        QCOMPARE(capture.calls, 1);
        // The panel's own view is left out, so that it does not cover what the person asks about.
        QVERIFY(capture.excluded.contains(view));
        // Without a picture the request has no parts and goes as plain JSON, even though the
        // toggle is on.
        QVERIFY(server().requestsTo(kAsk).last().parts().isEmpty());
        QCOMPARE(view->answer(), std::optional(QStringLiteral("Plain answer")));

        // The stand-in answers from the picture and keeps it.
        capture.picture = kPicture;
        server().clearScripts();
        QVERIFY(ask(view, QStringLiteral("What's this?")));
        QCOMPARE(capture.calls, 2);
        QCOMPARE(m_stand->screenshots(), QList<QByteArray> { kPicture });
        const FakeRequest request = server().requestsTo(kAsk).last();
        QStringList parts;
        for (const FakePart& part : request.parts()) {
            parts.append(QString::fromUtf8(part.name));
            // An empty list, although three questions came before: asking with a picture sends no
            // history either.
            if (part.name == "history")
                QCOMPARE(part.data, QByteArray("[]"));
        }
        QCOMPARE(parts, (QStringList { "question", "history", "files" }));
        QVERIFY(view->answer()->contains(QStringLiteral("I can see your screen")));
        panel.close();
    }

    // Each answer in the open panel is fitted to, the second as the first,
    // and a normal session prints no Qt warning while doing so.
    void everyAnswerFitsThePanelWithoutAWarning()
    {
        test::RecordingOpener opener;
        AskPanel panel(m_service->session, opener);
        panel.show();
        AskPanelView* view = panel.view();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // Any warning but the test platform's own notes that it cannot raise
        // or size a window.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support)")));
        // Joined by spaces into one paragraph, so its height depends on wrapping. Going from short
        // to long and back to short also catches an area that grows but does not shrink.
        const QString longer = QStringList(8, QStringLiteral("A line of the answer that wraps.")).join(' ');
        for (const QString& text : { QStringLiteral("Short."), longer, QStringLiteral("Short again.") }) {
            server().script("POST", kAsk, test::answerReply(text));
            QVERIFY(ask(view, QStringLiteral("Question")));
            QCOMPARE(view->answer(), std::optional(text));
            auto* area = view->findChild<QScrollArea*>();
            QVERIFY(area && area->isVisible());
            // Asked at the viewport's width, because that is the width the text wraps to; the area
            // should be exactly this high until it reaches the maximum.
            const int content = area->widget()->heightForWidth(area->viewport()->width());
            QVERIFY2(
                area->height() > 0 && area->height() == std::min(content, AskPanelView::kMaxAnswerHeight),
                qPrintable(QStringLiteral("%1 for %2").arg(area->height()).arg(content)));
            // The window is the input, the answer area and one more pixel, with no space left over
            // from a longer answer.
            QCOMPARE(view->height(), AskPanelView::kInputHeight + 1 + area->height());
        }
        panel.close();
    }

    void aRefusalNamesTheScreenOnlyWhenOneWasSent()
    {
        test::RecordingOpener opener;
        test::ScriptedPermission permission(true);
        FakeCapture capture;
        AskPanelView view(
            m_service->session, opener, [] {}, capture.function());
        view.show();
        // Carries no error text, so the view has to choose its own words. The same reply serves
        // both questions, and only the picture sent with the second makes the wording differ.
        server().script("POST", kAsk, FakeReply::json(500, QJsonObject {}));
        QVERIFY(ask(&view, QStringLiteral("Plain")));
        QCOMPARE(view.answer(), std::optional(QStringLiteral("Wexa couldn't finish that. Try again.")));
        QTest::mouseClick(view.screenToggle(), Qt::LeftButton);
        QVERIFY(ask(&view, QStringLiteral("With the screen")));
        QCOMPARE(view.answer(), std::optional(QStringLiteral("Wexa couldn't read that screen.")));
        QVERIFY(view.answerFailed());
    }

    void withoutPermissionTheToggleAsksForItInstead()
    {
        test::RecordingOpener opener;
        // Puts itself in place as the application's permission when constructed, so it comes
        // before the view whose toggle reads it.
        test::ScriptedPermission permission(false);
        AskPanelView view(m_service->session, opener, [] {});
        view.show();
        ScreenToggle* toggle = view.screenToggle();
        QCOMPARE(toggle->text(), QStringLiteral("Give Wexa permission to see your screen"));
        QCOMPARE(toggle->toolTip(), OutsideText::toolTip(toggle->text()));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(permission.requests, 1);
        QVERIFY(!toggle->isOn());

        permission.granted = true;
        // Changing the field tells nobody, so the test asks for a repaint and gives it 20 ms to
        // run before reading the text.
        toggle->update();
        QTest::qWait(20);
        QCOMPARE(toggle->text(), QStringLiteral("Ask about what's on screen"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->isOn());
        QCOMPARE(toggle->text(), QStringLiteral("Wexa will look at this screen"));
        // Still the one request from before: with permission granted, a click switches the toggle
        // and asks for nothing.
        QCOMPARE(permission.requests, 1);
    }

    void aFailureShowsItsTextAndGivesTheQuestionBack()
    {
        test::RecordingOpener opener;
        AskPanelView view(m_service->session, opener, [] {});
        view.show();
        server().script("POST", kAsk,
            FakeReply::json(500, QJsonObject { { QStringLiteral("error"), QStringLiteral("Busy.") } }));
        QVERIFY(ask(&view, QStringLiteral("  Book the room  ")));
        QCOMPARE(view.answer(), std::optional(QStringLiteral("Busy.")));
        QVERIFY(view.answerFailed());
        QVERIFY(view.linkRows().isEmpty());
        // The question comes back without its outer spaces, ready to be sent again with Return.
        QCOMPARE(view.input()->text(), QStringLiteral("Book the room"));

        // While the next question is pending the old failure reads as plain
        // text; Return does nothing and what is typed stays.
        server().script("POST", kAsk,
            delayed(
                test::answerReply(QStringLiteral("Booked."),
                    QJsonObject { { QStringLiteral("links"),
                        QJsonArray { QJsonObject { { QStringLiteral("title"), QStringLiteral("Diary") },
                                         { QStringLiteral("path"), QStringLiteral("/diary") } },
                            QJsonObject { { QStringLiteral("title"), QStringLiteral("Room") },
                                { QStringLiteral("path"), QStringLiteral("https://rooms.test/1") } } } } }),
                300ms));
        QTest::keyClick(view.input(), Qt::Key_Return);
        QVERIFY(view.conversation()->isThinking());
        QVERIFY(view.spinner()->isVisible());
        // The text of the old failure stays in place while its mark as a failure is already gone.
        QVERIFY(!view.answerFailed());
        QCOMPARE(view.answer(), std::optional(QStringLiteral("Busy.")));
        view.input()->setText(QStringLiteral("next one"));
        QTest::keyClick(view.input(), Qt::Key_Return);
        QCOMPARE(view.input()->text(), QStringLiteral("next one"));
        QVERIFY(waitIdle(&view));
        // The failed question and its repeat; Return during the wait added no third request.
        QCOMPARE(server().requestsTo(kAsk).size(), 2);
        QVERIFY(!view.spinner()->isVisible());
        QCOMPARE(view.answer(), std::optional(QStringLiteral("Booked.")));
        QVERIFY(!view.answerFailed());
        QCOMPARE(view.linkRows().size(), 2);

        // Links open by the cards' rule; the panel stays.
        QTest::qWait(50);
        for (QWidget* row : view.linkRows())
            QTest::mouseClick(static_cast<LinkRow*>(row), Qt::LeftButton);
        // In the order of the rows: the path is joined to the web address set in initTestCase(),
        // and the full address is opened as it stands.
        QCOMPARE(opener.opened,
            (QList<QUrl> { QUrl(QStringLiteral("https://app.wexa.test/diary")),
                QUrl(QStringLiteral("https://rooms.test/1")) }));
        QVERIFY(view.isVisible());
    }

    void anEmptyAnswerSaysSo()
    {
        test::RecordingOpener opener;
        AskPanelView view(m_service->session, opener, [] {});
        view.show();
        // An empty answer is not a failure: a fixed sentence takes its place, and the field stays
        // empty instead of getting the question back.
        server().script("POST", kAsk, test::answerReply(QString()));
        QVERIFY(ask(&view, QStringLiteral("Tidy up")));
        QCOMPARE(
            view.answer(), std::optional(QStringLiteral("Done \u2014 but I can't tell you what changed.")));
        QCOMPARE(view.input()->text(), QString());
    }

    // Real time: the 0.7 seconds are the behaviour.
    void anOpenedPageClosesThePanelAMomentLater()
    {
        test::RecordingOpener opener;
        AskPanel panel(m_service->session, opener);
        panel.show();
        server().script("POST", kAsk, opening(QStringLiteral("https://wexa.test/diary")));
        QPointer<AskPanelView> view = panel.view();
        QElapsedTimer clock;
        // Sent by hand rather than through ask(), so that the clock can start when the page opens
        // and not when the conversation becomes idle.
        view->input()->setText(QStringLiteral("Open my diary"));
        QTest::keyClick(view->input(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !opener.opened.isEmpty(); }, 5000));
        clock.start();
        QCOMPARE(opener.opened, QList<QUrl> { QUrl(QStringLiteral("https://wexa.test/diary")) });
        QVERIFY(QTest::qWaitFor([&] { return !panel.isShown(); }, 3000));
        const qint64 waited = clock.elapsed();
        // The lower limit is under 700 ms because the clock starts a little after the page was
        // opened; the upper one leaves room for a slow machine.
        QVERIFY2(waited >= 600 && waited < 1500, qPrintable(QString::number(waited)));

        // An open request that does not parse is ignored: the panel stays.
        panel.show();
        server().script("POST", kAsk, opening(QStringLiteral("file:///etc/passwd"), QStringLiteral("Here.")));
        QVERIFY(ask(panel.view(), QStringLiteral("Open a file")));
        // Longer than the 0.7 seconds, so a close set off by this answer would have happened by
        // now.
        QTest::qWait(900);
        QVERIFY(panel.isShown());
        QCOMPARE(opener.opened.size(), 1);
        panel.close();
    }

    void aLateAnswerLeavesANewerPanelOpen()
    {
        test::RecordingOpener opener;
        AskPanel panel(m_service->session, opener);
        panel.show();
        // The delay leaves time to close the asking panel and show another before the answer
        // arrives.
        server().script("POST", kAsk, delayed(opening(QStringLiteral("https://wexa.test/late")), 300ms));
        panel.view()->input()->setText(QStringLiteral("Open it"));
        QTest::keyClick(panel.view()->input(), Qt::Key_Return);
        panel.close();
        panel.show();
        QPointer<AskPanelView> newer = panel.view();
        newer->input()->setText(QStringLiteral("mine"));
        // Closing the panel does not cancel its question: the page is still opened.
        QVERIFY(QTest::qWaitFor([&] { return !opener.opened.isEmpty(); }, 5000));
        // Outlasts the 0.7 seconds, after which the late answer must not have closed the newer
        // panel.
        QTest::qWait(1100);
        QVERIFY(panel.isShown());
        QCOMPARE(panel.view(), newer.data());
        QCOMPARE(newer->input()->text(), QStringLiteral("mine"));
        // The late answer belongs to the old view and must not appear in this one.
        QCOMPARE(newer->answer(), std::nullopt);
        panel.close();
    }
};

// Supplies main() with a QApplication. The include after it is needed because a class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(TestAskPanel)
#include "test_ask_panel.moc"
