// Runs against a real Secret Service: tests/support/with-keyring starts a
// private D-Bus session with a throwaway, unlocked gnome-keyring.

#include "client/secret_service_keychain.h"

#include <wexa/build_settings.h>

#include <QCoroTask>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <qt6keychain/keychain.h>

#include <memory>

using namespace wexa;

namespace {

const QString kClientService = QString::fromLatin1(build::kKeychainService);
const QString kAgentService = QString::fromLatin1(build::kAgentKeychainService);

using Attributes = QMap<QString, QString>;
using ObjectPaths = QList<QDBusObjectPath>;

// An account name of its own for every test row, so rows never see each
// other's items.
QString rowAccount()
{
    QString account = QStringLiteral("test.") + QString::fromLatin1(QTest::currentTestFunction());
    if (const char* tag = QTest::currentDataTag())
        account += u'.' + QString::fromUtf8(tag);
    return account;
}

// How many Secret Service items, locked or not, are stored for this service
// and account, whatever form QtKeychain gave them (text or base64 binary
// items differ in a "type" attribute); -1 when the service cannot be asked.
int itemCount(const QString& service, const QString& account)
{
    QDBusMessage search = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("SearchItems"));
    search << QVariant::fromValue(
        Attributes { { QStringLiteral("server"), service }, { QStringLiteral("user"), account } });
    const QDBusMessage reply = QDBusConnection::sessionBus().call(search);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return -1;
    const auto unlocked = qdbus_cast<ObjectPaths>(reply.arguments().at(0));
    const auto locked = qdbus_cast<ObjectPaths>(reply.arguments().at(1));
    return int(unlocked.size() + locked.size());
}

// Stores bytes as QtKeychain's binary item, the form in which bytes that are
// not UTF-8 text can reach the store.
void plantBinaryItem(const QString& service, const QString& account, const QByteArray& bytes)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    job->setBinaryData(bytes);
    QSignalSpy finished(job.get(), &QKeychain::Job::finished);
    job->start();
    QVERIFY(finished.wait(10'000));
    QCOMPARE(job->error(), QKeychain::NoError);
}

enum class Previous { None, Text, Binary };

} // namespace

// How QCOMPARE shows a read (found through the argument-dependent lookup of
// QString's namespace).
char* toString(const std::optional<QString>& text)
{
    return text ? QTest::toString(*text) : qstrdup("(absent)");
}

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(Previous)

class SecretServiceKeychainTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Never write test items into the keyring of the person running this.
        if (qEnvironmentVariableIsEmpty("WEXA_KEYRING_HOME"))
            QFAIL("run this test under tests/support/with-keyring");
        qDBusRegisterMetaType<Attributes>();
        qDBusRegisterMetaType<ObjectPaths>();
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("refresh token") << QStringLiteral("AMf-vBy3_ZzB2h9Xq0-kL7cT4rWnE8sJd1uYp6oIaG5tF")
                                              .repeated(20); // real ones run to hundreds of characters
        QTest::newRow("email") << QStringLiteral("ada@example.com");
        QTest::newRow("non-ASCII text") << QStringLiteral("zoë.ångström@exämple.de — 日本語 🙂");
        QTest::newRow("empty text") << QString(); // a provider sign-in may give no email
    }

    void roundTrip()
    {
        QFETCH(QString, value);
        const QString account = rowAccount();
        SecretServiceKeychain writer(kClientService);
        QCoro::waitFor(writer.set(value, account));

        // Read by another instance: the text comes from the store.
        SecretServiceKeychain reader(kClientService);
        const std::optional<QString> read = QCoro::waitFor(reader.string(account));
        QVERIFY(read.has_value());
        QCOMPARE(*read, value);
        QCOMPARE(itemCount(kClientService, account), 1);
    }

    void setReplacesOrRemoves_data()
    {
        QTest::addColumn<Previous>("previous");
        QTest::addColumn<std::optional<QString>>("value");
        const std::optional<QString> none;
        const std::optional<QString> text = QStringLiteral("new value");
        QTest::newRow("write without an item") << Previous::None << text;
        QTest::newRow("write over a text item") << Previous::Text << text;
        // A binary item has other attributes: a write that did not delete
        // first would leave it beside the new one.
        QTest::newRow("write over a binary item") << Previous::Binary << text;
        QTest::newRow("remove a text item") << Previous::Text << none;
        QTest::newRow("remove a binary item") << Previous::Binary << none;
        QTest::newRow("remove without an item") << Previous::None << none;
    }

    void setReplacesOrRemoves()
    {
        QFETCH(Previous, previous);
        QFETCH(std::optional<QString>, value);
        const QString account = rowAccount();
        SecretServiceKeychain keychain(kClientService);
        switch (previous) {
        case Previous::None:
            break;
        case Previous::Text:
            QCoro::waitFor(keychain.set(QStringLiteral("old value"), account));
            break;
        case Previous::Binary:
            plantBinaryItem(kClientService, account, "old value");
            if (QTest::currentTestFailed())
                return;
            break;
        }
        if (previous != Previous::None)
            QCOMPARE(QCoro::waitFor(keychain.string(account)), QStringLiteral("old value"));

        QCoro::waitFor(keychain.set(value, account));

        QCOMPARE(QCoro::waitFor(keychain.string(account)), value);
        QCOMPARE(itemCount(kClientService, account), value ? 1 : 0);
    }

    void readsOnlyValidUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<QString>>("text");
        const std::optional<QString> absent;
        QTest::newRow("valid") << QByteArray("caf\xc3\xa9 \xf0\x9f\x99\x82")
                               << std::optional(QStringLiteral("café 🙂"));
        QTest::newRow("byte-order mark kept")
            << QByteArray("\xef\xbb\xbftoken") << std::optional(QStringLiteral("\ufefftoken"));
        QTest::newRow("byte never in UTF-8") << QByteArray("tok\xffn") << absent;
        QTest::newRow("stray continuation byte") << QByteArray("\x80token") << absent;
        QTest::newRow("sequence cut short at the end") << QByteArray("token\xc3") << absent;
        QTest::newRow("overlong form") << QByteArray("\xc0\xaftoken") << absent;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80token") << absent;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80token") << absent;
    }

    void readsOnlyValidUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<QString>, text);
        const QString account = rowAccount();
        plantBinaryItem(kClientService, account, bytes);
        if (QTest::currentTestFailed())
            return;

        SecretServiceKeychain keychain(kClientService);
        QCOMPARE(QCoro::waitFor(keychain.string(account)), text);
    }

    void servicesKeepSeparateItems()
    {
        const QString account = rowAccount();
        SecretServiceKeychain client(kClientService);
        SecretServiceKeychain agent(kAgentService);

        QCOMPARE(QCoro::waitFor(client.string(account)), std::nullopt);
        QCoro::waitFor(agent.set(QStringLiteral("agent value"), account));
        QCOMPARE(QCoro::waitFor(client.string(account)), std::nullopt);

        QCoro::waitFor(client.set(QStringLiteral("client value"), account));
        QCOMPARE(QCoro::waitFor(client.string(account)), QStringLiteral("client value"));
        QCOMPARE(QCoro::waitFor(agent.string(account)), QStringLiteral("agent value"));

        QCoro::waitFor(client.set(std::nullopt, account));
        QCOMPARE(QCoro::waitFor(client.string(account)), std::nullopt);
        QCOMPARE(QCoro::waitFor(agent.string(account)), QStringLiteral("agent value"));
    }
};

QTEST_GUILESS_MAIN(SecretServiceKeychainTest)
#include "test_secret_service_keychain.moc"
