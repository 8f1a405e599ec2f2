/*
 * Gathers the identity service's settings and builds its request addresses from them. Both address
 * methods append their path to a base and end in withKey(), so the check of the key applies to
 * each address they give.
 */
#include "client/identity_config.h"

#include "client/service_address.h"
#include "client/wexa_mac_config.h"

#include <wexa/build_settings.h>

#include <QRegularExpression>
#include <QUrlQuery>

namespace wexa {

IdentityConfig IdentityConfig::fromEnvironment()
{
    IdentityConfig config;
    config.accountsBase = ServiceAddress::fromEnvironment("WEXA_IDENTITY_ACCOUNTS_URL")
                              .value_or(QUrl(QString::fromUtf8(build::kIdentityAccountsUrl)));
    config.tokenBase = ServiceAddress::fromEnvironment("WEXA_IDENTITY_TOKEN_URL")
                           .value_or(QUrl(QString::fromUtf8(build::kIdentityTokenUrl)));
    config.apiKey = ServiceAddress::setting("WEXA_IDENTITY_API_KEY", build::kIdentityApiKey);
    config.requestUri
        = WexaMacConfig::site().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return config;
}

QUrl IdentityConfig::accountsUrl(const QString& method) const
{
    return withKey(ServiceAddress::join(accountsBase, QStringLiteral("/v1/accounts:") + method));
}

QUrl IdentityConfig::tokenUrl() const
{
    return withKey(ServiceAddress::join(tokenBase, QStringLiteral("/v1/token")));
}

QUrl IdentityConfig::withKey(QUrl address) const
{
    // The + turns away an empty key and \z a trailing newline; what passes needs no escaping in a
    // query.
    static const QRegularExpression keyPattern(QStringLiteral("\\A[A-Za-z0-9_-]+\\z"));
    if (!keyPattern.match(apiKey).hasMatch() || !address.isValid())
        return {};
    // Replaces any query the base address carried, leaving the key as the sole item.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), apiKey);
    address.setQuery(query);
    return address;
}

} // namespace wexa
