// The Secret Service keychain in a process whose event loop does not
// dispatch GLib callbacks, so libsecret could never report back.

#include "client/secret_service_keychain.h"

#include <wexa/build_settings.h>

#include <QCoroTask>
#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

using namespace wexa;

class KeychainWithoutGlibTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"),
            "the event loop must not be GLib's for this test");
    }

    // Operations finish at once, a read with nothing, instead of waiting
    // forever for a job that cannot finish.
    void operationsFinishWithoutTheService()
    {
        SecretServiceKeychain keychain(QString::fromLatin1(build::kKeychainService));

        bool written = false;
        QCoro::connect(keychain.set(QStringLiteral("value"), QStringLiteral("account")), this,
            [&written] { written = true; });
        QTRY_VERIFY_WITH_TIMEOUT(written, 5'000);

        std::optional<std::optional<QString>> read;
        QCoro::connect(keychain.string(QStringLiteral("account")), this,
            [&read](std::optional<QString> text) { read = std::move(text); });
        QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), 5'000);
        QVERIFY(!read->has_value());
    }
};

int main(int argc, char** argv)
{
    // Read when the application makes its event dispatcher.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    KeychainWithoutGlibTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_keychain_without_glib.moc"
