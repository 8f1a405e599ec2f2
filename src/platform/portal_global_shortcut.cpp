/*
 * Binds one shortcut by a chain of portal calls in a single coroutine: check the interface
 * version, create a session, subscribe to its signals, bind, then read the key's description from
 * the reply. Any step that fails emits unavailable() with a phrase and ends the chain. The session
 * path and shortcut id kept on the way let the signal handlers pick out their own events, and
 * m_bound keeps those handlers quiet until the binding has succeeded.
 */
#include "platform/portal_global_shortcut.h"

#include "platform/portal_request.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <QCoroDBusPendingCall>

#include <algorithm>

namespace wexa {

namespace {

// Named outside the coroutine: GCC 12 cannot build a string literal in one.
const QString kCreateSession = QStringLiteral("CreateSession");
const QString kSessionHandleToken = QStringLiteral("session_handle_token");
const QString kSessionHandle = QStringLiteral("session_handle");
const QString kBindShortcuts = QStringLiteral("BindShortcuts");
const QString kShortcuts = QStringLiteral("shortcuts");

// Done has a phrase too, because a request can succeed and still leave the shortcut out of the
// list it returns.
QString reasonOf(PortalAnswer::Status status)
{
    switch (status) {
    case PortalAnswer::Status::Done:
        return QStringLiteral("the desktop bound no key to it");
    case PortalAnswer::Status::Cancelled:
        return QStringLiteral("the desktop's shortcut dialog was cancelled");
    case PortalAnswer::Status::Refused:
        return QStringLiteral("the desktop refused the shortcut");
    case PortalAnswer::Status::Unanswered:
        return QStringLiteral("the desktop portal did not answer");
    case PortalAnswer::Status::NoPortal:
        break;
    }
    return QStringLiteral("no desktop portal offers global shortcuts");
}

// The session handle comes as an object path from newer portals and as a
// string from older ones.
QString pathOf(const QVariant& value)
{
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

PortalGlobalShortcut::PortalGlobalShortcut(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    PortalShortcut::registerType();
}

PortalGlobalShortcut::~PortalGlobalShortcut()
{
    // The path is set only once a session was created, so before that there is nothing to
    // unsubscribe or close. The Close call does not wait for a reply, which keeps destruction from
    // blocking.
    if (m_session.isEmpty())
        return;
    subscribe(false);
    m_bus.call(QDBusMessage::createMethodCall(PortalRequest::kService, m_session,
                   QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")),
        QDBus::NoBlock);
}

void PortalGlobalShortcut::bind(PortalShortcut shortcut, std::chrono::milliseconds wait)
{
    // The flag is never reset, so trying again after unavailable() takes a new object.
    if (m_started)
        return;
    m_started = true;
    m_id = shortcut.id;
    m_scope.start(binding(std::move(shortcut), wait));
}

ScopedTask PortalGlobalShortcut::binding(PortalShortcut shortcut, std::chrono::milliseconds wait)
{
    QDBusConnection bus = m_bus;
    if (!bus.isConnected()) {
        Q_EMIT unavailable(reasonOf(PortalAnswer::Status::NoPortal));
        co_return;
    }

    // The portal object lists the interface only where a back end implements it.
    const QDBusMessage version = co_await PortalRequest::version(bus, kInterface, wait);
    if (version.type() != QDBusMessage::ReplyMessage) {
        Q_EMIT unavailable(reasonOf(PortalAnswer::Status::NoPortal));
        co_return;
    }

    // Named first: GCC 12 cannot build initializer lists in a co_await's arguments.
    QVariantMap sessionOptions;
    sessionOptions.insert(kSessionHandleToken, PortalRequest::newToken());
    const PortalAnswer created
        = co_await PortalRequest::send(bus, kInterface, kCreateSession, QVariantList(), sessionOptions, wait);
    // A missing handle gives an empty path, which the next check treats as a failure.
    const QString session = pathOf(created.results.value(kSessionHandle));
    if (created.status != PortalAnswer::Status::Done || session.isEmpty()) {
        // Done without a session handle is reported as Refused, since the phrase for Done speaks
        // of a key that was not bound.
        Q_EMIT unavailable(reasonOf(
            created.status == PortalAnswer::Status::Done ? PortalAnswer::Status::Refused : created.status));
        co_return;
    }
    m_session = session;
    // Subscribing before the bind request means no signal sent right after the binding is missed.
    subscribe(true);

    QList<PortalShortcut> wanted;
    wanted.append(shortcut);
    QVariantList binding;
    binding << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(wanted) << QString();
    const PortalAnswer bound
        = co_await PortalRequest::send(bus, kInterface, kBindShortcuts, binding, QVariantMap(), wait);
    const QList<PortalShortcut> given = PortalShortcut::listFrom(bound.results.value(kShortcuts));
    // Success alone is not enough: the reply must list this id. If it comes back Done with an
    // empty list, the reason reads "the desktop bound no key to it".
    const bool ours = std::any_of(
        given.cbegin(), given.cend(), [&](const PortalShortcut& each) { return each.id == m_id; });
    if (bound.status != PortalAnswer::Status::Done || !ours) {
        Q_EMIT unavailable(reasonOf(bound.status));
        co_return;
    }
    // Set before takeTrigger() emits bound(), so a slot that calls isBound() there already sees
    // true.
    m_bound = true;
    takeTrigger(given);
}

// Connecting and disconnecting share one argument list, because a disconnect removes a
// subscription only when its arguments match those of the connect.
void PortalGlobalShortcut::subscribe(bool on)
{
    const auto change = [&](const QString& member, const char* slot) {
        if (on)
            m_bus.connect(QString(), PortalRequest::kPath, kInterface, member, this, slot);
        else
            m_bus.disconnect(QString(), PortalRequest::kPath, kInterface, member, this, slot);
    };
    change(QStringLiteral("Activated"), SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    change(QStringLiteral("ShortcutsChanged"),
        SLOT(onShortcutsChanged(QDBusObjectPath, QList<wexa::PortalShortcut>)));
}

// Serves both the bind reply and later changes, so bound() is emitted again after each change that
// lists this id. A list without the id leaves the old trigger in place and emits nothing; an entry
// without a description gives an empty trigger.
void PortalGlobalShortcut::takeTrigger(const QList<PortalShortcut>& shortcuts)
{
    for (const PortalShortcut& each : shortcuts) {
        if (each.id != m_id)
            continue;
        m_trigger = each.properties.value(QStringLiteral("trigger_description")).toString();
        Q_EMIT bound(m_trigger);
        return;
    }
}

void PortalGlobalShortcut::onActivated(
    const QDBusObjectPath& session, const QString& id, qulonglong, const QVariantMap&)
{
    // The subscription is to the portal's common object path, not to one session, so both the
    // session and the id are compared.
    if (m_bound && session.path() == m_session && id == m_id)
        Q_EMIT activated();
}

void PortalGlobalShortcut::onShortcutsChanged(
    const QDBusObjectPath& session, const QList<PortalShortcut>& shortcuts)
{
    if (m_bound && session.path() == m_session)
        takeTrigger(shortcuts);
}

} // namespace wexa
