// The web engine reaches the client only through its plug-in.

#include "core/clock.h"
#include "platform/deferred_web_browser.h"
#include "platform/deferred_web_sign_in.h"
#include "platform/web_components.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "loaded_library.h"

using namespace wexa;

// Checks that the web engine's library stays out of the process until a page is needed, by looking
// for it among the loaded libraries before and after each step. Qt Test runs the slots in the
// order they are declared, and the first one's check that the library is absent relies on running
// before the second one loads it.
class TestWebComponents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Disconnecting the browser before its first page: what an earlier run's
    // browser left goes too, the engine's preferences for its profile
    // included, and no engine is started for it.
    void forgettingBeforeTheFirstPageLeavesNothingOfTheBrowser()
    {
        QTemporaryDir home;
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // QStandardPaths reads this variable on each call, so it is set before the engine's folder
        // is worked out and stays set while the browser forgets its data; both then resolve inside
        // the temporary home.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        const QString websiteData = home.filePath(QStringLiteral("browser-data"));
        QVERIFY(QDir().mkpath(websiteData + QStringLiteral("/profile-1")));
        const QString engineFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/QtWebEngine/wexa-agent-browser");
        QVERIFY(QDir().mkpath(engineFolder));
        QFile preferences(engineFolder + QStringLiteral("/user_prefs.json"));
        QVERIFY(preferences.open(QIODevice::WriteOnly));
        preferences.write("{}");
        preferences.close();

        DeferredWebBrowser browser({ home.filePath(QStringLiteral("browser")), websiteData }, Clock::real());
        browser.forgetWebsiteData();
        // Put back before the checks, since a failing QVERIFY returns at once and would skip it.
        qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY(!browser.started());
        QVERIFY(!test::libraryLoaded("libQt6WebEngineCore"));
        QVERIFY(!QFileInfo::exists(websiteData));
        QVERIFY(!QFileInfo::exists(preferences.fileName()));
        QVERIFY(!QFileInfo::exists(engineFolder));
    }

    void theEngineLoadsOnlyWhenAPageIsNeeded()
    {
        // Constructing the deferred sign-in must not load the engine by itself.
        DeferredWebSignIn signIn(QStringLiteral("wexa"), QStringLiteral("Sign in"));
        QVERIFY(!test::libraryLoaded("libQt6WebEngineCore"));

        WebComponents* web = WebComponents::load();
        QVERIFY(web);
        QVERIFY(test::libraryLoaded("libQt6WebEngineCore"));
        QVERIFY(web->createDialogSignIn(QStringLiteral("wexa"), QStringLiteral("Sign in")));
        QCOMPARE(WebComponents::load(), web); // loaded once
    }
};

int main(int argc, char* argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt takes this attribute only before the application object exists, and an engine loaded
    // later from a plug-in needs it, hence a handwritten main.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebComponents test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_components.moc"
