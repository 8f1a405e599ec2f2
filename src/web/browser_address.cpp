#include "web/browser_address.h"

#include "core/spaces_and_tabs.h"

namespace wexa {

std::optional<QUrl> BrowserAddress::normalise(const QString& typed)
{
    QString text = trimSpacesAndTabs(typed);
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace wexa
