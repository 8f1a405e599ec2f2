// The client read by a screen reader on an X11 desktop: with the accessibility
// bus up and accessibility always on, signed in to the local stand-in with its
// demo data, every section is chosen over AT-SPI as a screen reader's user
// would press its sidebar row, and the whole window's tree is walked (every
// node's role, state, name, description, relations and text), the client still
// running after each. Runs on its own session bus (with-keyring) under Xvfb.

#include "client/identity_config.h"
#include "client/secret_service_keychain.h"
#include "client/session.h"
#include "local_service_process.h"

#include <wexa/build_settings.h>

#include <QCoroTask>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kDemoAccount = QStringLiteral("demo@wexa.test");
const QString kDemoPassword = QStringLiteral("Demo-pass-1");
// The sidebar's rows, as their page tabs are named.
const QStringList kSections { QStringLiteral("Ask Wexa"), QStringLiteral("Notifications"),
    QStringLiteral("Workspaces"), QStringLiteral("Diary"), QStringLiteral("Book a meeting"),
    QStringLiteral("Lists"), QStringLiteral("Outbox"), QStringLiteral("Filing Cabinet"),
    QStringLiteral("Contacts"), QStringLiteral("Settings") };

// A D-Bus value of any signature as plain variants: arrays as lists,
// structures as lists of their fields.
QVariant plain(const QVariant& value);

QVariant plain(const QDBusArgument& argument)
{
    switch (argument.currentType()) {
    case QDBusArgument::ArrayType: {
        QVariantList items;
        argument.beginArray();
        while (!argument.atEnd())
            items.append(plain(argument.asVariant()));
        argument.endArray();
        return items;
    }
    case QDBusArgument::StructureType: {
        QVariantList fields;
        argument.beginStructure();
        while (!argument.atEnd())
            fields.append(plain(argument.asVariant()));
        argument.endStructure();
        return fields;
    }
    case QDBusArgument::MapType: {
        QVariantList entries;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            const QVariant key = plain(argument.asVariant());
            const QVariant value = plain(argument.asVariant());
            argument.endMapEntry();
            entries.append(QVariant(QVariantList { key, value }));
        }
        argument.endMap();
        return entries;
    }
    default:
        return argument.asVariant();
    }
}

QVariant plain(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>() && value.userType() == qMetaTypeId<QDBusArgument>())
        return plain(value.value<QDBusArgument>());
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value;
}

// A node of the tree: the bus name of its application and its object path.
struct Node {
    QString service;
    QString path;
};

QList<Node> nodes(const QVariant& references)
{
    QList<Node> found;
    for (const QVariant& reference : references.toList()) {
        const QVariantList fields = reference.toList();
        if (fields.size() == 2)
            found.append({ fields.at(0).toString(), fields.at(1).toString() });
    }
    return found;
}

// Calls over the accessibility bus, each bounded in time.
class Reader {
public:
    explicit Reader(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }

    std::optional<QVariant> call(const Node& node, const QString& interface, const QString& method,
        const QVariantList& arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        return reply.arguments().isEmpty() ? QVariant() : plain(reply.arguments().constFirst());
    }

    QVariant property(const Node& node, const QString& name) const
    {
        return call(node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            { kAccessible, name })
            .value_or(QVariant());
    }

    QString name(const Node& node) const { return property(node, QStringLiteral("Name")).toString(); }
    QList<Node> children(const Node& node) const
    {
        return nodes(call(node, kAccessible, QStringLiteral("GetChildren")).value_or(QVariant()));
    }

    // Asks every node under root what a screen reader asks, noting each
    // one's number of children in read; false when a call went unanswered.
    bool walk(const Node& root, QList<QPair<Node, int>>& read, QDeadlineTimer deadline) const
    {
        read.clear();
        QList<Node> pending { root };
        while (!pending.isEmpty()) {
            if (deadline.hasExpired() || read.size() > 20'000)
                return false;
            const Node node = pending.takeLast();
            for (const char* method : { "GetRole", "GetState", "GetRelationSet", "GetIndexInParent" }) {
                if (!call(node, kAccessible, QString::fromLatin1(method)))
                    return false;
            }
            for (const char* name : { "Name", "Description" })
                (void)property(node, QString::fromLatin1(name));
            const QStringList interfaces = call(node, kAccessible, QStringLiteral("GetInterfaces"))
                                               .value_or(QVariant())
                                               .toStringList();
            if (interfaces.contains(QStringLiteral("org.a11y.atspi.Text")))
                (void)call(node, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), { 0, -1 });
            const auto children = call(node, kAccessible, QStringLiteral("GetChildren"));
            if (!children)
                return false;
            const QList<Node> found = nodes(*children);
            read.append({ node, int(found.size()) });
            pending.append(found);
        }
        return true;
    }

    // Walks a copy read before as a screen reader walks its cache: each
    // node asked for its children by the indices counted then, whatever the
    // window has become since. Nodes gone answer with an error, which is fine.
    void rewalk(const QList<QPair<Node, int>>& read, QDeadlineTimer deadline) const
    {
        for (const auto& [node, count] : read) {
            for (int index = 0; index < count && !deadline.hasExpired(); ++index) {
                const auto child = call(node, kAccessible, QStringLiteral("GetChildAtIndex"), { index });
                const QVariantList fields = child.value_or(QVariant()).toList();
                if (fields.size() == 2)
                    (void)name({ fields.at(0).toString(), fields.at(1).toString() });
            }
        }
    }

    // The first node under root with this role and name, breadth first.
    std::optional<Node> find(const Node& root, uint role, const QString& wanted) const
    {
        QList<Node> pending { root };
        for (int seen = 0; !pending.isEmpty() && seen < 5000; ++seen) {
            const Node node = pending.takeFirst();
            if (call(node, kAccessible, QStringLiteral("GetRole")).value_or(QVariant()).toUInt() == role
                && name(node) == wanted)
                return node;
            pending.append(children(node));
        }
        return std::nullopt;
    }

private:
    QDBusConnection m_bus;
};

// AT-SPI's role of a page tab, which each sidebar row is.
constexpr uint kPageTabRole = 37;
// AT-SPI's state "selected", a bit of the first of the two state words.
constexpr uint kSelectedState = 23;

} // namespace

// Deadlines are generous: on a loaded machine a sanitised client takes long to
// start, and every wait ends as soon as what it waits for has happened.
constexpr int kStartDeadlineMs = 90'000;
constexpr int kStepDeadlineMs = 30'000;

class TestAccessibleDesktop : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QProcess m_busLauncher;
    QProcess m_service;
    QProcess m_client;
    QByteArray m_log;
    std::optional<QDBusConnection> m_a11y;

    void printClientLog()
    {
        m_log += m_client.readAll();
        qInfo("the client's output so far:\n%s", m_log.constData());
    }

    // The client's application on the accessibility bus, once it has a window.
    std::optional<Node> clientWindow() const
    {
        const Reader reader(*m_a11y);
        const Node registry { QStringLiteral("org.a11y.atspi.Registry"),
            QStringLiteral("/org/a11y/atspi/accessible/root") };
        for (const Node& application : reader.children(registry)) {
            if (reader.name(application) != QStringLiteral("Wexa"))
                continue;
            for (const Node& window : reader.children(application))
                return window;
        }
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("WEXA_KEYRING_HOME"))
            QSKIP("needs an X server and a private session bus with a keyring");
        const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
        if (!QFile::exists(launcher))
            QSKIP("needs at-spi-bus-launcher (package at-spi2-core)");

        // The accessibility bus, as a desktop session starts it.
        m_busLauncher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_busLauncher.start(launcher, { QStringLiteral("--launch-immediately") });
        QVERIFY(m_busLauncher.waitForStarted());
        QString address;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(address = QDBusConnection::sessionBus()
                            .call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
                                QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                                QStringLiteral("GetAddress")))
                            .arguments()
                            .value(0)
                            .toString())
                 .isEmpty(),
            kStepDeadlineMs);
        m_a11y = QDBusConnection::connectToBus(address, QStringLiteral("a11y"));
        QVERIFY2(m_a11y->isConnected(), qPrintable(address));

        const std::optional<QString> started = test::startLocalService(
            m_service, QStringLiteral(WEXA_LOCAL_SERVICE_PATH), QDir(m_home.path()), kStepDeadlineMs);
        QVERIFY2(started, "the local service did not say its port");
        const QString base = *started;

        // Signed in to the demo account, and past the first run: the window
        // opens on the sections.
        IdentityConfig identity;
        identity.accountsBase = QUrl(base + QStringLiteral("/identity"));
        identity.tokenBase = identity.accountsBase;
        identity.apiKey = QStringLiteral("e2e-key");
        SecretServiceKeychain keychain { QString::fromUtf8(build::kKeychainService) };
        Session session(keychain, identity);
        QVERIFY(QCoro::waitFor(session.signIn(kDemoAccount, kDemoPassword, false)));
        // The keychain and settings the client reads are the private ones
        // with-keyring set up.
        QSettings settings(QStringLiteral("Wexa"), QStringLiteral("Wexa"));
        settings.setValue(QStringLiteral("wexa.onboarded"), true);
        settings.setValue(QStringLiteral("wexa.taught.hotkey"), true);
        settings.sync();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("WEXA_API"), base);
        environment.insert(QStringLiteral("WEXA_IDENTITY_ACCOUNTS_URL"), base + QStringLiteral("/identity"));
        environment.insert(QStringLiteral("WEXA_IDENTITY_TOKEN_URL"), base + QStringLiteral("/identity"));
        environment.insert(QStringLiteral("WEXA_IDENTITY_API_KEY"), QStringLiteral("e2e-key"));
        m_client.setProcessEnvironment(environment);
        m_client.setProcessChannelMode(QProcess::MergedChannels);
        connect(&m_client, &QProcess::readyRead, this, [this] { m_log += m_client.readAll(); });
        m_client.start(QStringLiteral(WEXA_CLIENT_PATH), {});
        QVERIFY(m_client.waitForStarted());
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            printClientLog();
    }

    void cleanupTestCase()
    {
        for (QProcess* process : { &m_client, &m_service, &m_busLauncher }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10'000))
                process->kill();
        }
    }

    void everySectionReadsWithoutHarm()
    {
        const Reader reader(*m_a11y);
        std::optional<Node> window;
        QTRY_VERIFY_WITH_TIMEOUT(
            m_client.state() != QProcess::Running || (window = clientWindow()).has_value(), kStartDeadlineMs);
        QCOMPARE(m_client.state(), QProcess::Running);
        // The sections' rows show once the signed-in window is up.
        std::optional<Node> first;
        QTRY_VERIFY_WITH_TIMEOUT(
            (first = reader.find(*window, kPageTabRole, kSections.constFirst())).has_value(),
            kStepDeadlineMs);

        QList<QPair<Node, int>> read;
        for (const QString& section : kSections) {
            const std::optional<Node> row = reader.find(*window, kPageTabRole, section);
            QVERIFY2(row, qPrintable(section));
            QVERIFY2(
                reader.call(*row, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), { 0 }),
                qPrintable(section));
            // The row pressed is the one chosen.
            const auto selected = [&] {
                const QVariantList words = reader.call(*row, kAccessible, QStringLiteral("GetState"))
                                               .value_or(QVariant())
                                               .toList();
                return !words.isEmpty() && (words.constFirst().toUInt() & (1u << kSelectedState));
            };
            QTRY_VERIFY2_WITH_TIMEOUT(selected(), qPrintable(section), kStepDeadlineMs);
            // Read while the section loads, and again once it has, each time
            // over what was read before.
            for (int pass = 0; pass < 2; ++pass) {
                QTest::qWait(pass == 0 ? 50 : 1500);
                reader.rewalk(read, QDeadlineTimer(120'000));
                // Long enough for a client that died to be seen to have.
                m_client.waitForFinished(100);
                QVERIFY2(m_client.state() == QProcess::Running,
                    qPrintable(QStringLiteral("the client ended rereading for %1").arg(section)));
                const bool answered = reader.walk(*window, read, QDeadlineTimer(120'000));
                if (!answered)
                    m_client.waitForFinished(5000);
                QVERIFY2(m_client.state() == QProcess::Running,
                    qPrintable(QStringLiteral("the client ended reading %1").arg(section)));
                QVERIFY2(
                    answered, qPrintable(QStringLiteral("a call went unanswered reading %1").arg(section)));
                qInfo("%s: %d nodes", qPrintable(section), int(read.size()));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestAccessibleDesktop)
#include "test_accessible_desktop.moc"
