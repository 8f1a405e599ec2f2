#pragma once

#include <QString>

namespace wexa {

// Where updates come from. The client is installed by the package manager,
// which also updates it; "Check for updates" says so.
class UpdaterBridge {
public:
    // The client's version, "0" when the build has none.
    static QString version();
    // What "Check for updates" tells: this version, and where updates come from.
    QString checkForUpdates() const;
};

} // namespace wexa
