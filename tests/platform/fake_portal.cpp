/*
 * Plays the desktop side of the portal conversation for tests. The adaptors receive D-Bus calls
 * and pass them, with the caller's bus name, to FakePortal. It records what was asked, returns a
 * request path at once and sends the outcome later as a signal on that path. The public fields are
 * shared between test and portal: scripts are read when a call comes in, so a test sets them
 * before it triggers the call. Activations and key changes travel the other way, as signals the
 * test sends itself.
 */
#include "fake_portal.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QTimer>

namespace wexa::test {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// Turns a unique bus name into a path element, which may hold neither a colon nor a dot: ":1.42"
// becomes "1_42".
QString senderPart(QString sender)
{
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
}

class ShortcutsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    explicit ShortcutsAdaptor(FakePortal* portal)
        : QDBusAbstractAdaptor(portal)
        , m_portal(portal)
    {
    }

    uint version() const { return 1; }

public Q_SLOTS:
    // QtDBus fills in a trailing QDBusMessage parameter itself, so it is not part of the D-Bus
    // signature. On an incoming call its service() is the caller's bus name.
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message)
    {
        return m_portal->createSession(options, message.service());
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session,
        const QList<wexa::PortalShortcut>& shortcuts, const QString&, const QVariantMap& options,
        const QDBusMessage& message)
    {
        return m_portal->bindShortcuts(session, shortcuts, options, message.service());
    }

    QDBusObjectPath ListShortcuts(
        const QDBusObjectPath& session, const QVariantMap& options, const QDBusMessage& message)
    {
        return m_portal->listShortcuts(session, options, message.service());
    }

private:
    FakePortal* m_portal;
};

class ScreenshotAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)

public:
    explicit ScreenshotAdaptor(FakePortal* portal)
        : QDBusAbstractAdaptor(portal)
        , m_portal(portal)
    {
    }

    uint version() const { return 2; }

public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options, const QDBusMessage& message)
    {
        return m_portal->screenshot(options, message.service());
    }

private:
    FakePortal* m_portal;
};

} // namespace

FakePortal::FakePortal(Offers offers, QObject* parent)
    : QObject(parent)
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("wexa-fake-portal")))
{
    PortalShortcut::registerType();
    // The adaptors are children of this object: ExportAdaptors finds them that way, and they are
    // deleted with it. An interface not offered is simply absent from the object, although the
    // service name exists.
    if (offers.globalShortcuts)
        new ShortcutsAdaptor(this);
    if (offers.screenshot)
        new ScreenshotAdaptor(this);
    // The object is registered before the name, so whoever sees the name appear can already call
    // the object. A failure at either step leaves m_serving false.
    m_serving = m_bus.isConnected() && m_bus.registerObject(kPath, this, QDBusConnection::ExportAdaptors)
        && m_bus.registerService(kService);
}

FakePortal::~FakePortal()
{
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
    // Dropping the connection's name lets the next FakePortal open a new connection under it
    // rather than pick up this one.
    QDBusConnection::disconnectFromBus(QStringLiteral("wexa-fake-portal"));
}

// The path follows from the sender and its handle_token alone, so a client can work it out and
// listen for the Response before it calls. Sender ":1.42" with token "t1" gives a path ending in
// "request/1_42/t1".
QString FakePortal::requestPath(const QString& sender, const QVariantMap& options) const
{
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
        .arg(senderPart(sender), options.value(QStringLiteral("handle_token")).toString());
}

// Sends nothing at all when the answer holds no code, which leaves the caller to its own timeout.
void FakePortal::respondLater(const QString& path, const Answer& answer, const QVariantMap& results)
{
    if (!answer.code)
        return;
    // Copied out because the timer fires after this function has returned, when the referenced
    // answer may have been changed by the test.
    const uint code = *answer.code;
    // After the call's reply has gone, as the real portal answers.
    QTimer::singleShot(10, this, [this, path, code, results] {
        QDBusMessage response = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // Results go out only with code 0; any other code carries an empty map.
        response << code << (code == 0 ? results : QVariantMap());
        m_bus.send(response);
    });
}

QDBusObjectPath FakePortal::createSession(const QVariantMap& options, const QString& sender)
{
    const QString session
        = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
              .arg(senderPart(sender), options.value(QStringLiteral("session_handle_token")).toString());
    sessions.append(session);
    const QString path = requestPath(sender, options);
    // A default Answer holds code 0, so creating a session succeeds even when the bind that
    // follows is scripted to fail.
    respondLater(path, Answer {},
        { { QStringLiteral("session_handle"), QVariant::fromValue(QDBusObjectPath(session)) } });
    return QDBusObjectPath(path);
}

// Gives each bound shortcut the same triggerDescription, as it stands at the time of the call, and
// leaves out the preferred trigger the client sent.
QList<PortalShortcut> FakePortal::boundWithTriggers() const
{
    QList<PortalShortcut> given;
    for (const PortalShortcut& shortcut : bound) {
        given.append({ shortcut.id,
            { { QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description")) },
                { QStringLiteral("trigger_description"), triggerDescription } } });
    }
    return given;
}

QDBusObjectPath FakePortal::bindShortcuts(const QDBusObjectPath&, const QList<PortalShortcut>& shortcuts,
    const QVariantMap& options, const QString& sender)
{
    // A refused, cancelled or unanswered bind leaves the earlier list as it was.
    if (bindAnswer.code == 0u)
        bound = shortcuts;
    const QString path = requestPath(sender, options);
    respondLater(
        path, bindAnswer, { { QStringLiteral("shortcuts"), QVariant::fromValue(boundWithTriggers()) } });
    return QDBusObjectPath(path);
}

QDBusObjectPath FakePortal::listShortcuts(
    const QDBusObjectPath&, const QVariantMap& options, const QString& sender)
{
    const QString path = requestPath(sender, options);
    respondLater(
        path, Answer {}, { { QStringLiteral("shortcuts"), QVariant::fromValue(boundWithTriggers()) } });
    return QDBusObjectPath(path);
}

QDBusObjectPath FakePortal::screenshot(const QVariantMap& options, const QString& sender)
{
    screenshotOptions.append(options);
    const QString path = requestPath(sender, options);
    respondLater(path, screenshotAnswer, { { QStringLiteral("uri"), screenshotUri } });
    return QDBusObjectPath(path);
}

void FakePortal::activate(const QString& id, const QString& session)
{
    QDBusMessage activated = QDBusMessage::createSignal(kPath, kShortcuts, QStringLiteral("Activated"));
    // The signal is broadcast, so the session path is what tells a listener whether the press is
    // its own.
    activated << QVariant::fromValue(
        QDBusObjectPath(session.isEmpty() ? sessions.value(sessions.size() - 1) : session))
              << id << qulonglong(1) << QVariantMap();
    m_bus.send(activated);
}

void FakePortal::announceShortcuts()
{
    QDBusMessage changed = QDBusMessage::createSignal(kPath, kShortcuts, QStringLiteral("ShortcutsChanged"));
    changed << QVariant::fromValue(QDBusObjectPath(sessions.value(sessions.size() - 1)))
            << QVariant::fromValue(boundWithTriggers());
    m_bus.send(changed);
}

} // namespace wexa::test

#include "fake_portal.moc"
