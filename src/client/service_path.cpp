/*
 * Builds a request path, leaving m_text unset when pathSegment() gives nothing for the id, which
 * usable() then reports.
 */
#include "client/service_path.h"

#include "client/path_segment.h"

namespace wexa {

ServicePath::ServicePath(QString fixed)
    : m_text(std::move(fixed))
{
}

ServicePath::ServicePath(const QString& fixed, const QString& id, const QString& rest)
{
    if (const std::optional<QString> segment = pathSegment(id))
        m_text = fixed + QLatin1Char('/') + *segment + rest;
}

} // namespace wexa
