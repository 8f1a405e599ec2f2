/*
 * Builds the addresses that requests go to from base URLs and environment variables.
 * fromEnvironment() parses a variable strictly and passes it through isSafeBase(), so what it
 * returns can serve as a base for join(). setting() makes no such check and hands back plain text.
 */
#include "client/service_address.h"

#include "client/client_log.h"
#include "core/web_address.h"

#include <QHostAddress>

namespace wexa {

QUrl ServiceAddress::join(const QUrl& base, const QString& path)
{
    QUrl address = base;
    QString prefix = base.path(QUrl::FullyEncoded);
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    // Tolerant mode keeps escapes the caller made ("%2F" inside one segment)
    // and encodes what a path cannot carry as it is.
    address.setPath(prefix + path, QUrl::TolerantMode);
    return address;
}

QString ServiceAddress::setting(const char* variable, const char* builtIn)
{
    return qEnvironmentVariableIsSet(variable) ? qEnvironmentVariable(variable) : QString::fromUtf8(builtIn);
}

bool ServiceAddress::isSafeBase(const QUrl& address)
{
    if (!isWebAddress(address))
        return false;
    if (address.scheme() == QLatin1String("https"))
        return true;
    const QString host = address.host();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

std::optional<QUrl> ServiceAddress::fromEnvironment(const char* variable)
{
    const QString text = qEnvironmentVariable(variable);
    if (text.isEmpty())
        return std::nullopt;
    const QUrl address(text, QUrl::StrictMode);
    if (!isSafeBase(address)) {
        qCWarning(
            lcClient, "%s is not an https address (plain http is only for this computer); ignored", variable);
        return std::nullopt;
    }
    return address;
}

} // namespace wexa
