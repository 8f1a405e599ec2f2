// The Wayland paths of the hot key and the screen, against a stand-in of the
// desktop portals on a private session bus: the shortcut is bound through a
// portal session and its activation runs the action; a desktop that gives no
// key leaves the command to bind; a screenshot is read from the file the
// portal names and the file removed; a refused, cancelled or unanswered
// screenshot is an empty capture whose reason the permission gives.

#include "ask/screen_toggle.h"
#include "fake_portal.h"
#include "platform/desktop_screen_permission.h"
#include "platform/desktop_session.h"
#include "platform/hotkey_route.h"
#include "platform/portal_global_shortcut.h"
#include "platform/screen_context.h"
#include "setup/screen_access_section.h"
#include "shell/hotkey.h"
#include "shell/hotkey_lesson.h"
#include "ui/ghost_button.h"
#include "wait_for.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <memory>

using namespace wexa;
using namespace std::chrono_literals;
using test::FakePortal;

// Lets the data tables below hold optional values, where an empty one stands for no answer.
Q_DECLARE_METATYPE(std::optional<uint>)
Q_DECLARE_METATYPE(std::optional<int>)

class TestDesktopPortals : public QObject {
    Q_OBJECT

private:
    // Gives null when the portal could not take its place on the bus, so each caller checks the
    // pointer first. The portal leaves the bus when the pointer goes out of scope, which frees the
    // service name for the next row.
    std::unique_ptr<FakePortal> serve(FakePortal::Offers offers)
    {
        auto portal = std::make_unique<FakePortal>(offers);
        if (!portal->isServing())
            return nullptr;
        return portal;
    }

    // The part in brackets is the reason, which differs from row to row, so the pattern accepts
    // any text there that is not empty.
    const QRegularExpression kCommandLine { QStringLiteral(
        "the global hot key Ctrl\\+Shift\\+H is not available \\(.+\\): bind the command \"wexa --ask\"") };

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs a private session bus (dbus-run-session)");
    }

    // Runs before each data row. The kind of desktop, the permission and the hot key's route are
    // shared by the whole process, so without this reset a refusal or a key from one row would
    // carry over into the next.
    void init()
    {
        DesktopSession::setKindForTests(DesktopSession::Kind::Wayland);
        DesktopScreenPermission::desktop().forget();
        HotkeyRoute::instance().useKey(HotkeyRoute::preferredKey());
    }

    // Runs after a failed row as well, so the forced desktop kind does not outlast the test that
    // needed it.
    void cleanup() { DesktopSession::setKindForTests(std::nullopt); }

    void theShortcutIsBoundAndEachActivationRunsTheAction_data()
    {
        QTest::addColumn<QString>("desktopsKey");
        QTest::newRow("the key asked for") << "Ctrl+Shift+H";
        QTest::newRow("another key chosen in the desktop's dialog") << "Super+A";
    }

    // Goes through the whole life of a bound key: session, bind, press, foreign presses and a
    // change of key. The portal is made before the hot key and so is destroyed after it.
    void theShortcutIsBoundAndEachActivationRunsTheAction()
    {
        QFETCH(QString, desktopsKey);
        auto portal = serve({});
        QVERIFY(portal);
        portal->triggerDescription = desktopsKey;

        Hotkey hotkey;
        int runs = 0;
        bool fromLoop = false;
        // The thread is noted inside the action, because that is the only place that shows where
        // the hot key runs it.
        hotkey.registerAction([&] {
            ++runs;
            fromLoop = QThread::currentThread() == qApp->thread();
        });
        // Binding takes two requests, each answered by a signal from a timer, so the state is
        // reached only while the event loop runs.
        QTRY_VERIFY(hotkey.isRegistered());
        QCOMPARE(portal->sessions.size(), 1);
        QCOMPARE(portal->bound.size(), 1);
        QCOMPARE(portal->bound[0].id, QStringLiteral("ask"));
        QCOMPARE(portal->bound[0].properties.value(QStringLiteral("description")).toString(),
            QStringLiteral("Ask Wexa"));
        // The preferred trigger is the same in both rows: it is what Wexa asks for, whatever key
        // the desktop then gives.
        QCOMPARE(portal->bound[0].properties.value(QStringLiteral("preferred_trigger")).toString(),
            QStringLiteral("CTRL+SHIFT+h"));
        QCOMPARE(HotkeyRoute::instance().way(), HotkeyRoute::Way::Key);
        // The route and the lesson take the key from the desktop's answer. In the second row
        // Ctrl+Shift+H is asked for and Super+A comes back, and Super+A is what the person must be
        // told.
        QCOMPARE(HotkeyRoute::instance().key(), desktopsKey);
        QCOMPARE(HotkeyLesson::titleText(), QStringLiteral("Press %1 from anywhere").arg(desktopsKey));

        portal->activate(QStringLiteral("ask"));
        QTRY_COMPARE(runs, 1);
        QVERIFY(fromLoop);
        // Someone else's shortcut, or one of another session, is not ours.
        portal->activate(QStringLiteral("other"));
        // The id is right here and only the session is foreign, so this press tests the session
        // check alone.
        portal->activate(
            QStringLiteral("ask"), QStringLiteral("/org/freedesktop/portal/desktop/session/x/y"));
        portal->activate(QStringLiteral("ask"));
        QTRY_COMPARE(runs, 2);
        // The wait above can end as soon as the count reaches 2, even if a foreign press was what
        // raised it. The pause gives a surplus run time to arrive, and the second comparison would
        // then see 3.
        QTest::qWait(100);
        QCOMPARE(runs, 2);

        // The person gives it another key in the desktop's settings.
        portal->triggerDescription = QStringLiteral("Alt+W");
        // No new bind takes place: the changed key has to arrive through the signal alone.
        portal->announceShortcuts();
        QTRY_COMPARE(HotkeyRoute::instance().key(), QStringLiteral("Alt+W"));
    }

    // The first two rows never get as far as a bind, so their bindAnswer has no effect. In the
    // last two a session is created and the bind itself fails.
    void withoutAKeyTheLogNamesTheCommand_data()
    {
        QTest::addColumn<bool>("portalRuns");
        QTest::addColumn<bool>("offersShortcuts");
        QTest::addColumn<std::optional<uint>>("bindAnswer");
        QTest::newRow("no portal at all") << false << false << std::optional<uint>(0);
        QTest::newRow("a portal without global shortcuts (1.16)") << true << false << std::optional<uint>(0);
        QTest::newRow("the desktop refuses the shortcut") << true << true << std::optional<uint>(2);
        QTest::newRow("the desktop's dialog is cancelled") << true << true << std::optional<uint>(1);
    }

    // Whatever the reason for having no key, the result must be the same: one warning that names
    // the command, the Command route and a lesson that shows the command.
    void withoutAKeyTheLogNamesTheCommand()
    {
        QFETCH(bool, portalRuns);
        QFETCH(bool, offersShortcuts);
        QFETCH(std::optional<uint>, bindAnswer);
        std::unique_ptr<FakePortal> portal;
        if (portalRuns) {
            portal = serve({ offersShortcuts, true });
            QVERIFY(portal);
            portal->bindAnswer.code = bindAnswer;
        }

        // Set up before the hot key registers, since the warning may come at any moment after
        // that. An expected message that never appears fails the test.
        QTest::ignoreMessage(QtWarningMsg, kCommandLine);
        Hotkey hotkey;
        int runs = 0;
        hotkey.registerAction([&] { ++runs; });
        QTRY_COMPARE(HotkeyRoute::instance().way(), HotkeyRoute::Way::Command);
        QVERIFY(!hotkey.isRegistered());
        QVERIFY2(HotkeyLesson::titleText().contains(QStringLiteral("\u201cwexa --ask\u201d")),
            qPrintable(HotkeyLesson::titleText()));
        // Only the rows that reached the bind have a session to send a press for. A press on it
        // must still run nothing, because the shortcut was never granted.
        if (portal && !portal->sessions.isEmpty()) {
            portal->activate(QStringLiteral("ask"));
            QTest::qWait(100);
        }
        QCOMPARE(runs, 0);
    }

    // CreateSession is still answered here and only the bind's Response stays away, so it is the
    // wait for the bind that has to end by itself.
    void anUnansweredBindEndsAfterTheWait()
    {
        auto portal = serve({});
        QVERIFY(portal);
        portal->bindAnswer.code = std::nullopt;
        PortalGlobalShortcut shortcut(QDBusConnection::sessionBus());
        // The spy is attached before the bind so that the signal cannot be missed.
        QSignalSpy unavailable(&shortcut, &PortalGlobalShortcut::unavailable);
        // 300 ms is the wait under test, while the 5 seconds below only limit how long the test
        // can hang.
        shortcut.bind({ QStringLiteral("ask"), {} }, 300ms);
        QVERIFY(unavailable.wait(5'000));
        QCOMPARE(unavailable[0][0].toString(), QStringLiteral("the desktop portal did not answer"));
        QVERIFY(!shortcut.isBound());
    }

    // Follows a picture from the file the portal names to the PNG bytes the caller gets, and
    // checks that the desktop's copy does not stay on disk.
    void aScreenshotIsReadAndItsFileRemoved()
    {
        auto portal = serve({ false, true });
        QVERIFY(portal);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Screenshot.png"));
        QImage desktop(640, 400, QImage::Format_RGB32);
        desktop.fill(QColor(30, 120, 60));
        desktop.setPixelColor(600, 380, Qt::white); // a picture of one colour would be none
        QVERIFY(desktop.save(file));
        // The portal answers with a URI and not a path, so the file name goes through QUrl.
        portal->screenshotUri = QUrl::fromLocalFile(file).toString();

        const std::optional<QByteArray> picture = test::waitFor(ScreenContext::captureWithin({}, 5s));
        QVERIFY(picture);
        const QImage decoded = QImage::fromData(*picture, "PNG");
        // Sampled well away from the white pixel at 600,380, so the background colour is what must
        // come back.
        QCOMPARE(decoded.pixelColor(10, 10), QColor(30, 120, 60));
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(portal->screenshotOptions.size(), 1);
        QCOMPARE(portal->screenshotOptions[0].value(QStringLiteral("interactive")).toBool(), false);
        // The capture itself taught the permission the desktop's answer; nothing in this test
        // requested it separately.
        QVERIFY(ScreenPermission::instance().preflight());
        QVERIFY(ScreenPermission::instance().answered());
    }

    // Code 2 has two rows because the portal uses it both for a refusal and for a failed picture.
    // The message must therefore contain both phrases, and each row looks for one of them.
    void aRefusedScreenshotIsEmptyAndSaysWhy_data()
    {
        QTest::addColumn<std::optional<uint>>("code");
        QTest::addColumn<QString>("why");
        QTest::newRow("cancelled") << std::optional<uint>(1) << "cancelled";
        QTest::newRow("refused") << std::optional<uint>(2) << "refused";
        // The same answer when the desktop's screenshot program failed.
        QTest::newRow("refused, or no picture taken") << std::optional<uint>(2) << "could not take a picture";
        QTest::newRow("no answer") << std::optional<uint>() << "did not answer";
    }

    // Covers a failed capture, the silence that follows it and the way back: a refusal is
    // remembered until request() is called, and then the desktop is asked again.
    void aRefusedScreenshotIsEmptyAndSaysWhy()
    {
        QFETCH(std::optional<uint>, code);
        QFETCH(QString, why);
        auto portal = serve({ false, true });
        QVERIFY(portal);
        portal->screenshotAnswer.code = code;
        QSignalSpy changed(&ScreenPermission::events(), &ScreenPermissionEvents::changed);

        QVERIFY(!test::waitFor(ScreenContext::captureWithin({}, 300ms)));
        // One failed capture announces exactly one change.
        QCOMPARE(changed.size(), 1);
        ScreenPermission& permission = ScreenPermission::instance();
        QVERIFY(!permission.preflight());
        QVERIFY2(permission.refusal().contains(why), qPrintable(permission.refusal()));
        // Refused, a capture asks the desktop nothing more.
        QVERIFY(!test::waitFor(ScreenContext::captureWithin({}, 300ms)));
        // The count of requests is the proof: it is still 1 after two captures, so the second
        // never reached the portal.
        QCOMPARE(portal->screenshotOptions.size(), 1);

        // Asking again goes to the desktop at once.
        portal->screenshotAnswer.code = 0;
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("again.png"));
        // A picture of one colour is enough here, because request() is after the desktop's consent
        // and hands no picture to the test.
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::white);
        QVERIFY(small.save(file));
        portal->screenshotUri = QUrl::fromLocalFile(file).toString();
        permission.request();
        QTRY_VERIFY(permission.preflight());
        // The request takes a real screenshot through the portal, which is why the count rises to
        // 2 and the file has to be removed again below.
        QCOMPARE(portal->screenshotOptions.size(), 2);
        QVERIFY(permission.refusal().isEmpty());
        QVERIFY(!QFileInfo::exists(file));
    }

    // The service name is on the bus but lacks the screenshot interface, so finding the service is
    // not enough to choose the portal route.
    void withoutAScreenshotPortalQtReadsTheScreenAsBefore()
    {
        auto portal = serve({ true, false });
        QVERIFY(portal);
        const std::optional<QByteArray> picture = test::waitFor(ScreenContext::captureWithin({}, 5s));
        ScreenPermission& permission = ScreenPermission::instance();
        QCOMPARE(permission.route(), ScreenPermission::Route::NoPortal);
        QVERIFY(permission.preflight());
        // With the desktop no longer taken for Wayland, the next capture gives the plain reading
        // to compare with.
        DesktopSession::setKindForTests(DesktopSession::Kind::Other);
        const std::optional<QByteArray> direct = test::waitFor(ScreenContext::captureWithin({}, 5s));
        // Whether the test's display yields a picture depends on where the test runs, so the two
        // readings are compared with each other and not with a fixed result.
        QCOMPARE(picture.has_value(), direct.has_value());
    }

    // A picture that shows nothing is no look at the screen: the question
    // goes without it, the eye says why, and "This computer" says what is
    // true. The virtual display, with nothing on it, reads all black, as an
    // XWayland client's screen read does.
    void aBlankPictureIsNoPicture_data()
    {
        QTest::addColumn<bool>("portalRuns");
        QTest::addColumn<bool>("fileWritten"); // the portal's picture: one colour, or no file at all
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("computer");
        QTest::addColumn<bool>("giveButton");
        QTest::newRow("no portal, the screen read all black")
            << false << false
            << "This desktop gives Wexa no picture of the screen: it has no screenshot portal \u2014 Wexa "
               "looks for one again with your next question"
            << ScreenAccessSection::kNoPictureText << false;
        // The desktop took a picture, and it was blank: not its failure.
        QTest::newRow("the portal's picture of one colour")
            << true << true
            << "The picture of the screen came back blank, so Wexa sent your question without it."
            << ScreenAccessSection::kUnseenText << true;
        // The portal reports success and names a file that does not exist, so the failure shows
        // only when the file is read.
        QTest::newRow("the portal's program wrote no picture")
            << true << false
            << "The desktop could not take a picture of the screen \u2014 Wexa tries again with your next "
               "question"
            << ScreenAccessSection::kUnseenText << true;
    }

    // In each row the capture comes back empty, and the eye and the section must both explain it.
    // The rows with a portal then take a good picture to show that the explanation goes away
    // again.
    void aBlankPictureIsNoPicture()
    {
        QFETCH(bool, portalRuns);
        QFETCH(bool, fileWritten);
        QFETCH(QString, why);
        QFETCH(QString, computer);
        QFETCH(bool, giveButton);
        std::unique_ptr<FakePortal> portal;
        QTemporaryDir folder;
        if (portalRuns) {
            portal = serve({ false, true });
            QVERIFY(portal);
            const QString file = folder.filePath(QStringLiteral("Screenshot.png"));
            if (fileWritten) {
                QImage black(640, 400, QImage::Format_RGB32);
                black.fill(Qt::black);
                QVERIFY(black.save(file));
            }
            // The URI is set in both portal rows, whether or not a file was written to it.
            portal->screenshotUri = QUrl::fromLocalFile(file).toString();
        }
        ScreenToggle eye;
        eye.setChecked(true);
        // Checked before the capture, so the text compared below is known to come from the blank
        // picture.
        QCOMPARE(eye.helpText(), QStringLiteral("Wexa will look at this screen"));

        QVERIFY(!test::waitFor(ScreenContext::captureWithin({}, 5s)));
        QCOMPARE(eye.helpText(), why);
        QCOMPARE(eye.accessibleName(), eye.helpText());
        ScreenAccessSection section;
        // A child widget is visible only once its parent is shown, so the button checks below
        // depend on this.
        section.show();
        QCOMPARE(section.text()->text(), computer);
        QVERIFY(!section.showsAllowed());
        QCOMPARE(section.giveAccessButton()->isVisible(), giveButton);
        if (giveButton)
            QCOMPARE(section.note()->text(), ScreenPermission::instance().unseen());

        // A picture that shows something is seen again.
        if (portal) {
            // The same black picture with one white pixel: a single differing pixel is enough for
            // it to count as showing something.
            QImage marked(640, 400, QImage::Format_RGB32);
            marked.fill(Qt::black);
            marked.setPixelColor(5, 5, Qt::white);
            const QString file = folder.filePath(QStringLiteral("next.png"));
            QVERIFY(marked.save(file));
            portal->screenshotUri = QUrl::fromLocalFile(file).toString();
            QVERIFY(test::waitFor(ScreenContext::captureWithin({}, 5s)));
            QCOMPARE(eye.helpText(), QStringLiteral("Wexa will look at this screen"));
            // The section is the one shown before the good capture, so it must follow the
            // permission while it is open.
            QVERIFY(section.showsAllowed());
        }
    }

    // A desktop that had no screenshot portal at one question may have one
    // at the next: each question looks for it again.
    void aPortalThatStartsLaterIsUsed_data()
    {
        QTest::addColumn<std::optional<uint>>("code");
        QTest::newRow("and allows") << std::optional<uint>(0);
        QTest::newRow("and refuses") << std::optional<uint>(2);
    }

    void aPortalThatStartsLaterIsUsed()
    {
        QFETCH(std::optional<uint>, code);
        // The picture does not matter here. This capture is made so that the permission learns
        // there is no portal, which the later capture must not take as final.
        test::waitFor(ScreenContext::captureWithin({}, 5s));
        ScreenPermission& permission = ScreenPermission::instance();
        QCOMPARE(permission.route(), ScreenPermission::Route::NoPortal);
        ScreenAccessSection section;
        section.show();
        QVERIFY(!section.giveAccessButton()->isVisible());

        // Served only now, after the section is on show, so the section has to pick up the new
        // route without being opened again.
        auto portal = serve({ false, true });
        QVERIFY(portal);
        portal->screenshotAnswer.code = code;
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Screenshot.png"));
        QImage desktop(640, 400, QImage::Format_RGB32);
        desktop.fill(QColor(30, 120, 60));
        desktop.setPixelColor(5, 5, Qt::white);
        QVERIFY(desktop.save(file));
        portal->screenshotUri = QUrl::fromLocalFile(file).toString();

        const std::optional<QByteArray> picture = test::waitFor(ScreenContext::captureWithin({}, 5s));
        QCOMPARE(portal->screenshotOptions.size(), 1);
        QCOMPARE(permission.route(), ScreenPermission::Route::Portal);
        // An optional compares equal to 0u only when it holds 0, so code 0 expects a picture and
        // code 2 expects none.
        QCOMPARE(picture.has_value(), code == 0u);
        if (picture)
            QCOMPARE(QImage::fromData(*picture, "PNG").pixelColor(10, 10), QColor(30, 120, 60));
        QCOMPARE(section.showsAllowed(), code == 0u);
        // The button was hidden while there was no portal. A refusal must bring it up, since
        // asking again now makes sense, and consent must leave it hidden.
        QCOMPARE(section.giveAccessButton()->isVisible(), code != 0u);
    }

    // Before the first question "This computer" already says which way Wexa
    // would look: it looks for the screenshot portal when it first shows,
    // and asks the person nothing.
    void thisComputerKnowsTheWayBeforeAnyQuestion_data()
    {
        QTest::addColumn<bool>("portalRuns");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("giveButton");
        QTest::newRow("no portal") << false << ScreenAccessSection::kNoPortalText << false;
        QTest::newRow("a portal") << true << ScreenAccessSection::kPortalText << true;
    }
    void thisComputerKnowsTheWayBeforeAnyQuestion()
    {
        QFETCH(bool, portalRuns);
        QFETCH(QString, text);
        QFETCH(bool, giveButton);
        std::unique_ptr<FakePortal> portal;
        if (portalRuns) {
            portal = serve({ false, true });
            QVERIFY(portal);
        }
        ScreenAccessSection section;
        section.show();
        // Waits, because the section may still be looking for the portal when it is first shown.
        QTRY_COMPARE(section.text()->text(), text);
        // The text has to stay as it is after the lookup has settled, not just pass through the
        // right value.
        QTest::qWait(200);
        QCOMPARE(section.text()->text(), text);
        QCOMPARE(section.giveAccessButton()->isVisible(), giveButton);
        // No Screenshot call was made, so the way was found without a question to the person.
        if (portal)
            QVERIFY(portal->screenshotOptions.isEmpty());
    }

    // What "This computer" says on Wayland, after each answer of the desktop.
    void screenAccessSaysWhichWayAndWhatTheDesktopAllows_data()
    {
        // The answer is kept as an int so that an empty optional can stand for a desktop not asked
        // yet.
        QTest::addColumn<std::optional<int>>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("giveButton");
        QTest::newRow("not asked yet")
            << std::optional<int>() << ScreenAccessSection::kPortalText << false << true;
        QTest::newRow("allowed") << std::optional<int>(int(PortalAnswer::Status::Done))
                                 << ScreenAccessSection::allowedText() << true << false;
        QTest::newRow("refused") << std::optional<int>(int(PortalAnswer::Status::Refused))
                                 << ScreenAccessSection::askText() << false << true;
        QTest::newRow("no screenshot portal") << std::optional<int>(int(PortalAnswer::Status::NoPortal))
                                              << ScreenAccessSection::kNoPortalText << false << false;
    }

    void screenAccessSaysWhichWayAndWhatTheDesktopAllows()
    {
        QFETCH(std::optional<int>, answer);
        QFETCH(QString, text);
        QFETCH(bool, allowed);
        QFETCH(bool, giveButton);
        auto portal = serve({ false, true });
        QVERIFY(portal);
        ScreenAccessSection section;
        // The answer is handed straight to the permission with no capture, so each status can be
        // tried without scripting the portal for it.
        if (answer)
            DesktopScreenPermission::desktop().note(PortalAnswer::Status(*answer));
        section.show();
        QCOMPARE(section.text()->text(), text);
        QCOMPARE(section.showsAllowed(), allowed);
        QCOMPARE(section.giveAccessButton()->isVisible(), giveButton);
        // False for an empty optional as well, so only the refused row compares the note.
        if (answer == int(PortalAnswer::Status::Refused))
            QCOMPARE(section.note()->text(), ScreenPermission::instance().refusal());
    }

    void onlyTheScreenUnderThePointerIsKept_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("layout");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("kept");
        QTest::newRow("one screen") << QSize(1920, 1080) << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1080)
                                    << QRect(0, 0, 1920, 1080);
        QTest::newRow("the right of two") << QSize(3840, 1080) << QRect(0, 0, 3840, 1080)
                                          << QRect(1920, 0, 1920, 1080) << QRect(1920, 0, 1920, 1080);
        // The picture is 6400 wide for a layout of 3200, a scale of 2. The screen starts 0 to the
        // right of the layout's left edge and 56 below its top, so the kept part starts at 0,112
        // and measures 2560 by 2048.
        QTest::newRow("scaled twice, a layout not at 0,0")
            << QSize(6400, 2160) << QRect(-1280, 0, 3200, 1080) << QRect(-1280, 56, 1280, 1024)
            << QRect(0, 112, 2560, 2048);
    }

    void onlyTheScreenUnderThePointerIsKept()
    {
        QFETCH(QSize, picture);
        QFETCH(QRect, layout);
        QFETCH(QRect, screen);
        QFETCH(QRect, kept);
        QImage desktop(picture, QImage::Format_RGB32);
        desktop.fill(Qt::black);
        QImage marked = desktop;
        // The red pixel marks where the kept part should begin. The size alone would not tell the
        // left screen of two equal ones from the right; red at 0,0 of the result does.
        marked.setPixelColor(kept.topLeft(), Qt::red);
        const QImage cropped = ScreenContext::cropToScreen(marked, layout, screen);
        QCOMPARE(cropped.size(), kept.size());
        QCOMPARE(cropped.pixelColor(0, 0), QColor(Qt::red));
    }
};

// Creates the QApplication that the widgets and the event loop need, then runs the private slots,
// starting with initTestCase.
QTEST_MAIN(TestDesktopPortals)
#include "test_desktop_portals.moc"
