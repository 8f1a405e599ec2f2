/*
 * Turns away identifiers that cannot form a segment, then percent-encodes the UTF-8 bytes of the
 * rest: "a/b" becomes "a%2Fb".
 */
#include "client/path_segment.h"

#include <QUrl>

namespace wexa {

std::optional<QString> pathSegment(const QString& id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace wexa
