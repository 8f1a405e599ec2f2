// The web engine reaches the client only through its plug-in.

#include "platform/deferred_web_sign_in.h"
#include "platform/web_components.h"

#include <QApplication>
#include <QTest>

#include <link.h>

#include <cstring>

using namespace wexa;

namespace {

// Whether a library whose name contains part is loaded in this process.
bool loaded(const char* part)
{
    struct Search {
        const char* part;
        bool found;
    } search { part, false };
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* search = static_cast<Search*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, search->part))
                search->found = true;
            return 0;
        },
        &search);
    return search.found;
}

} // namespace

class TestWebComponents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theEngineLoadsOnlyWhenAPageIsNeeded()
    {
        DeferredWebSignIn signIn(QStringLiteral("wexa"), QStringLiteral("Sign in"));
        QVERIFY(!loaded("libQt6WebEngineCore"));

        WebComponents* web = WebComponents::load();
        QVERIFY(web);
        QVERIFY(loaded("libQt6WebEngineCore"));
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
