/*
 * Turns typed text into a checked URL, trimming first so that no leading space ends up behind the
 * added scheme.
 */
#include "web/browser_address.h"

#include "core/spaces_and_tabs.h"
#include "core/web_address.h"

namespace wexa {

std::optional<QUrl> BrowserAddress::normalise(const QString& typed)
{
    QString text = trimSpacesAndTabs(typed);
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    return webAddress(text);
}

} // namespace wexa
