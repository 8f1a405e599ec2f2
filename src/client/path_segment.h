#pragma once

#include <QString>

#include <optional>

namespace wexa {

// A service identifier as one path segment of a request address: every
// character but the unreserved ones is percent-encoded, so a "/", "?" or "#"
// in it stays inside the segment. "", "." and ".." have none: an address
// drops or climbs those however they are escaped.
std::optional<QString> pathSegment(const QString& id);

} // namespace wexa
