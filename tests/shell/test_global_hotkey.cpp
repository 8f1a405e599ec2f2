// Runs on a real X server: the hot key is grabbed on the root window and
// pressed with xdotool, as a user would from another application.

#include "platform/x11_global_hotkey.h"
#include "shell/hotkey.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <X11/X.h>
#include <X11/keysym.h>

using namespace wexa;

namespace {
// Waits for xdotool to exit, but its exit code isn't looked at. The key press still has to come
// back through the X server and the event loop, so callers wait afterwards.
void press(const QString& keys)
{
    QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), keys });
}
} // namespace

class TestGlobalHotkey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A skip here skips all the tests in the class.
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool");
    }

    void eachPressRunsTheActionOnceFromTheEventLoop_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("presses");
        QTest::newRow("ctrl+shift+h") << "ctrl+shift+h" << 1;
        // X matches a grab's modifiers exactly, and Caps Lock is one of them, so a grab for
        // Ctrl+Shift alone would miss this press.
        QTest::newRow("with caps lock held") << "ctrl+shift+Caps_Lock+h" << 1;
        QTest::newRow("another combination") << "ctrl+alt+h" << 0;
        QTest::newRow("h alone") << "h" << 0;
    }

    void eachPressRunsTheActionOnceFromTheEventLoop()
    {
        QFETCH(QString, keys);
        QFETCH(int, presses);
        Hotkey hotkey;
        int runs = 0;
        // Turns true if the action runs on a thread other than the application's own.
        bool insideHandler = false;
        hotkey.registerAction([&] {
            ++runs;
            insideHandler = QThread::currentThread() != qApp->thread();
        });
        QVERIFY(hotkey.isRegistered());

        press(keys);
        // A fixed wait, because a poll would succeed at once where zero runs are expected, and
        // would miss a second run where one is expected.
        QTest::qWait(300);
        QCOMPARE(runs, presses);
        QVERIFY(!insideHandler);
    }

    void theLastActionGivenIsTheOneInForce()
    {
        Hotkey hotkey;
        int first = 0;
        int second = 0;
        hotkey.registerAction([&] { ++first; });
        hotkey.registerAction([&] { ++second; });
        press(QStringLiteral("ctrl+shift+h"));
        QTRY_COMPARE(second, 1);
        // Checked once the second action has run, so the press has certainly been delivered.
        QCOMPARE(first, 0);
    }

    void aCombinationHeldElsewhereIsRefused()
    {
        // Must stay alive while the child runs. X refuses a combination only to a different
        // client, hence the second process.
        X11GlobalHotkey holder;
        QVERIFY(holder.grab(XK_h, ControlMask | ShiftMask));
        // A second client on the same display asks for the same combination.
        QProcess other;
        other.setProgram(QCoreApplication::applicationFilePath());
        other.setArguments({ QStringLiteral("--try-grab") });
        other.start();
        QVERIFY(other.waitForFinished(20'000));
        QCOMPARE(other.exitCode(), 3); // refused
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The child started by the refusal test ends here without running any tests: 0 means the grab
    // was granted, 3 that it was refused.
    if (argc > 1 && QByteArray(argv[1]) == "--try-grab") {
        X11GlobalHotkey grab;
        return grab.grab(XK_h, ControlMask | ShiftMask) ? 0 : 3;
    }
    TestGlobalHotkey test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_global_hotkey.moc"
