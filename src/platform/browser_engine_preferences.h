#pragma once

#include <QString>

namespace wexa {

// The web engine keeps its preferences for the hidden browser's profile
// (user_prefs.json) in a folder of its own, named after the profile, apart
// from the website data folder. Forgetting website data removes them too,
// whether or not a browser was made in this run.
class BrowserEnginePreferences {
public:
    // The name the hidden browser's profile is stored under.
    static inline const QString kStorageName = QStringLiteral("wexa-agent-browser");

    // Where the engine puts them when no profile told otherwise.
    static QString defaultFolder();
    // Removes them from folder (the default one when empty), and the folder
    // itself when nothing else is left in it.
    static void remove(const QString& folder = {});
};

} // namespace wexa
