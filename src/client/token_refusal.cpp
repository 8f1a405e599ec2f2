#include "client/token_refusal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace wexa {

namespace {

// The identity service's codes for a refresh token or user it will not serve
// again, and OAuth's code for a revoked grant.
const QStringList kRefusals { QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("TOKEN_EXPIRED"),
    QStringLiteral("USER_DISABLED"), QStringLiteral("USER_NOT_FOUND"), QStringLiteral("invalid_grant") };

// The error code of {"error": {"message": "CODE : detail"}} or {"error": "code"}.
QString errorCode(const QByteArray& body)
{
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error"));
    const QString text
        = error.isObject() ? error.toObject().value(QStringLiteral("message")).toString() : error.toString();
    return text.section(QLatin1Char(' '), 0, 0);
}

} // namespace

bool TokenRefusal::refusesSession(int status, const QByteArray& body)
{
    return status >= 400 && status < 500 && kRefusals.contains(errorCode(body));
}

} // namespace wexa
