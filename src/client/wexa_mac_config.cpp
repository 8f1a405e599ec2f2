/*
 * Resolves four service addresses, each from an environment variable or else a build setting. Each
 * accessor holds its own static, so an address is worked out at that accessor's first call and
 * later changes to the environment go unseen.
 */
#include "client/wexa_mac_config.h"

#include "client/service_address.h"

#include <wexa/build_settings.h>

namespace wexa {

namespace {

QUrl addressFor(const char* variable, const char* builtIn)
{
    return ServiceAddress::fromEnvironment(variable).value_or(QUrl(QString::fromUtf8(builtIn)));
}

} // namespace

QUrl WexaMacConfig::api()
{
    static const QUrl address = addressFor("WEXA_API", build::kApiUrl);
    return address;
}

QUrl WexaMacConfig::web()
{
    static const QUrl address = addressFor("WEXA_WEB", build::kWebUrl);
    return address;
}

QUrl WexaMacConfig::site()
{
    static const QUrl address = addressFor("WEXA_SITE", build::kSiteUrl);
    return address;
}

QUrl WexaMacConfig::webMail()
{
    static const QUrl address = addressFor("WEXA_WEBMAIL", build::kWebMailUrl);
    return address;
}

} // namespace wexa
