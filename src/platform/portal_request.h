#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>

namespace wexa {

// The desktop's answer to one request of the desktop portals.
struct PortalAnswer {
    enum class Status {
        // The portal did what was asked; results hold what it gives back.
        Done,
        // The person cancelled the desktop's dialog.
        Cancelled,
        // The desktop refused, or the request ended without an answer.
        Refused,
        // Nothing answered within the wait.
        Unanswered,
        // No portal offers the interface on this bus.
        NoPortal,
    };
    Status status = Status::Refused;
    QVariantMap results;
};

// One request to org.freedesktop.portal.Desktop: the method answers at once
// with a request object, and the outcome comes later as that object's
// Response signal. The signal is awaited on the handle path the portal
// derives from this connection's name and a token, subscribed before the call
// is made, and accepted only from the portal that took the call.
class PortalRequest {
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

    // A token not used before by this process ("wexa_<n>").
    static QString newToken();
    // Where the portal puts the request with this token for this connection.
    static QString handlePath(const QDBusConnection& bus, const QString& token);

    // Calls interface.method(arguments..., options) with options' handle_token
    // set, and waits at most wait for the answer. A request left unanswered is
    // closed.
    static QCoro::Task<PortalAnswer> send(QDBusConnection bus, QString interface, QString method,
        QVariantList arguments, QVariantMap options, std::chrono::milliseconds wait);

    // Asks the portal object for the interface's "version" property, which
    // it offers only where a back end implements the interface; the reply,
    // or the error, as the bus gives it.
    static QCoro::Task<QDBusMessage> version(
        QDBusConnection bus, QString interface, std::chrono::milliseconds wait);
};

} // namespace wexa
