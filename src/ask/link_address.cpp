/*
 * Turns a path or address received as text into the URL to open, or into nothing, and wires
 * buttons to it. Text that starts with "http" goes through webAddress; other text is joined to the
 * web application's address. A click resolves its path only when it happens.
 */
#include "ask/link_address.h"

#include "client/service_address.h"
#include "client/wexa_mac_config.h"
#include "core/web_address.h"
#include "platform/url_opener.h"

#include <QAbstractButton>

namespace wexa {

std::optional<QUrl> LinkAddress::forOpenRequest(const QString& url) { return webAddress(url); }

std::optional<QUrl> LinkAddress::forLink(const QString& path, const QUrl& web)
{
    if (path.startsWith(QLatin1String("http")))
        return webAddress(path);
    if (path.isEmpty())
        return web.isValid() ? std::optional(web) : std::nullopt;
    const QString segment = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    const QUrl address = ServiceAddress::join(web, segment);
    // The joined text must not have changed where the address leads: another host or scheme yields
    // nothing.
    if (!address.isValid() || address.host() != web.host() || address.scheme() != web.scheme())
        return std::nullopt;
    return address;
}

std::optional<QUrl> LinkAddress::forLink(const QString& path) { return forLink(path, WexaMacConfig::web()); }

void LinkAddress::open(UrlOpener& opener, const std::optional<QUrl>& address, QWidget* clicked)
{
    if (address)
        opener.openAt(*address, clicked);
}

// The link is the connection's context, so the connection ends with it; opener is held by
// reference and must outlive the link.
void LinkAddress::openOnClick(QAbstractButton& link, const QString& path, UrlOpener& opener)
{
    QObject::connect(&link, &QAbstractButton::clicked, &link,
        [path, &opener, clicked = &link] { open(opener, forLink(path), clicked); });
}

} // namespace wexa
