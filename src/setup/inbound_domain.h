#pragma once

#include <QString>

namespace wexa {

// The service's inbound mail domain, shown beside the local-part field and in
// the "is free" line: "in.wexa.ai", or WEXA_INBOUND_DOMAIN when that is a
// plain domain name (scripts/run points it at the stand-in's).
QString inboundDomain();

} // namespace wexa
