/*
 * Sends a portal method call over D-Bus and turns the Response signal that follows into a
 * PortalAnswer. send() works out the request's object path from a fresh token, listens there with
 * a ResponseCatcher, makes the call, then waits until the catcher holds a signal from the process
 * that replied. Error replies, response codes and an expired wait each end in a status, so callers
 * read the outcome there. The listening has to be in place before the call goes out and is undone
 * on the way out.
 */
#include "platform/portal_request.h"

#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QPointer>

#include <QCoroDBusPendingCall>
#include <QCoroSignal>

#include <atomic>
#include <optional>

namespace wexa {

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kHandleToken = QStringLiteral("handle_token");
const QString kClose = QStringLiteral("Close");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kGet = QStringLiteral("Get");
const QString kVersion = QStringLiteral("version");

// Catches the Response signal of one request path.
class ResponseCatcher : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    struct Caught {
        QString sender;
        uint code = 2;
        QVariantMap results;
    };

    // Kept as a list, since signals can arrive before the reply has shown which sender counts;
    // answerFrom() sorts them out later.
    QList<Caught> caught;

public Q_SLOTS:
    // The SLOT strings in listen() and forget() name this signature as text, so a change here must
    // be made there too.
    void response(uint code, const QVariantMap& results)
    {
        // message() is valid only while QtDBus is delivering the signal, so the sender is stored
        // now.
        caught.append({ message().service(), code, results });
        // Emitted after the append, so that a waiter resumed by it finds the entry.
        Q_EMIT arrived();
    }

Q_SIGNALS:
    void arrived();
};

bool listen(QDBusConnection& bus, const QString& path, ResponseCatcher* catcher)
{
    // The empty service name matches every sender, which is why answerFrom() has to compare
    // senders.
    return bus.connect(QString(), path, kRequestInterface, QStringLiteral("Response"), catcher,
        SLOT(response(uint, QVariantMap)));
}

void forget(QDBusConnection& bus, const QString& path, ResponseCatcher* catcher)
{
    bus.disconnect(QString(), path, kRequestInterface, QStringLiteral("Response"), catcher,
        SLOT(response(uint, QVariantMap)));
}

// The errors of a bus on which nobody offers this portal or method.
bool meansNoPortal(const QDBusError& error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::Disconnected:
        return true;
    default:
        return false;
    }
}

PortalAnswer::Status statusOf(uint code)
{
    switch (code) {
    case 0:
        return PortalAnswer::Status::Done;
    case 1:
        return PortalAnswer::Status::Cancelled;
    default:
        return PortalAnswer::Status::Refused;
    }
}

// Takes the first response sent by portal and skips those of other senders; nothing means the wait
// goes on.
std::optional<PortalAnswer> answerFrom(const ResponseCatcher& catcher, const QString& portal)
{
    for (const ResponseCatcher::Caught& caught : catcher.caught) {
        if (caught.sender == portal)
            return PortalAnswer { statusOf(caught.code), caught.results };
    }
    return std::nullopt;
}

} // namespace

QString PortalRequest::newToken()
{
    // Atomic, so calls from several threads get different numbers; the first token is "wexa_1".
    static std::atomic<int> next = 0;
    return QStringLiteral("wexa_%1").arg(++next);
}

// A connection named ":1.42" with token "wexa_3" gives ".../request/1_42/wexa_3"; an object path
// may hold neither the colon nor the dots.
QString PortalRequest::handlePath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

QCoro::Task<QDBusMessage> PortalRequest::version(
    QDBusConnection bus, QString interface, std::chrono::milliseconds wait)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kProperties, kGet);
    QVariantList property;
    property << interface << kVersion;
    ask.setArguments(property);
    co_return co_await bus.asyncCall(ask, int(wait.count()));
}

// The parameters are taken by value because the coroutine still uses them after it has been
// suspended, when a caller's references could be gone.
QCoro::Task<PortalAnswer> PortalRequest::send(QDBusConnection bus, QString interface, QString method,
    QVariantList arguments, QVariantMap options, std::chrono::milliseconds wait)
{
    if (!bus.isConnected()) {
        PortalAnswer none;
        none.status = PortalAnswer::Status::NoPortal;
        co_return none;
    }
    const QString token = newToken();
    // Replaces a handle_token the caller may have set, as the path listened on is built from this
    // one.
    options.insert(kHandleToken, token);
    arguments.append(options);

    // Subscribed before the call: the answer may come before the reply.
    auto catcher = std::make_unique<ResponseCatcher>();
    QString path = handlePath(bus, token);
    listen(bus, path, catcher.get());

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    call.setArguments(arguments);
    const int waitMs = int(wait.count());
    const QDBusMessage reply = co_await bus.asyncCall(call, waitMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        forget(bus, path, catcher.get());
        PortalAnswer failed;
        failed.status = meansNoPortal(QDBusError(reply)) ? PortalAnswer::Status::NoPortal
                                                         : PortalAnswer::Status::Refused;
        co_return failed;
    }
    // The reply carries the unique name of the process that took the call, which is also the name
    // its signals carry, unlike the well-known kService.
    const QString portal = reply.service();
    // A portal older than the handle tokens picks its own path.
    const QString given = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!given.isEmpty() && given != path) {
        forget(bus, path, catcher.get());
        path = given;
        listen(bus, path, catcher.get());
    }

    // Looked at before any waiting: a response caught during the call has already emitted
    // arrived() and would not wake the loop.
    std::optional<PortalAnswer> answer = answerFrom(*catcher, portal);
    // One deadline for all rounds, so signals from other senders cannot prolong the wait: with
    // 30000 ms, one that comes after 10000 leaves 20000.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!answer) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (!co_await qCoro(catcher.get(), &ResponseCatcher::arrived, left))
            break;
        answer = answerFrom(*catcher, portal);
    }
    forget(bus, path, catcher.get());
    if (answer)
        co_return *answer;

    // Nobody answered in time: the desktop may drop its dialog.
    bus.call(QDBusMessage::createMethodCall(portal, path, kRequestInterface, kClose), QDBus::NoBlock);
    PortalAnswer unanswered;
    unanswered.status = PortalAnswer::Status::Unanswered;
    co_return unanswered;
}

} // namespace wexa

#include "portal_request.moc"
