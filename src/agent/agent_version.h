#pragma once

#include <QString>

namespace wexa {

// The version the agent reports with every poll and pairing: the
// application's version, else the build's, else "0". Computed once.
class AgentVersion {
public:
    static QString text();
};

} // namespace wexa
