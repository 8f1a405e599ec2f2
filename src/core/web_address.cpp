/*
 * Judges an address by its parsed parts, and gives text back as an address only when it passes
 * that same test.
 */
#include "core/web_address.h"

namespace wexa {

bool isWebAddress(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty())
        return false;
    const QString scheme = address.scheme();
    return scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        || scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

std::optional<QUrl> webAddress(const QString& text)
{
    const QUrl address(text, QUrl::StrictMode);
    if (!isWebAddress(address))
        return std::nullopt;
    return address;
}

} // namespace wexa
