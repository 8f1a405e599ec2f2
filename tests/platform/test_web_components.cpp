// The web engine reaches the client only through its plug-in.

#include "platform/deferred_web_sign_in.h"
#include "platform/web_components.h"

#include <QApplication>
#include <QTest>

#include "loaded_library.h"

using namespace wexa;

class TestWebComponents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theEngineLoadsOnlyWhenAPageIsNeeded()
    {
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
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebComponents test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_components.moc"
