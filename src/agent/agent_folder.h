#pragma once

#include <QString>

namespace wexa {

class Profile;

// The agent's support folder, "Wexa Agent" in the user's data folder
// (~/.local/share by default; "Wexa Agent (demo)" for the profile "demo").
// It holds the declared tools, the granted folders and the hidden browser's
// screenshots.
class AgentFolder {
public:
    // The folder's path for a profile, created or not.
    static QString location(const Profile& profile);
    // The folder's path for the current profile. It is created (private to the user) when missing;
    // a failure to create it is not reported here: the reads and writes that
    // follow fail in their own way.
    static QString path();
    // The path of a file in the folder.
    static QString file(const QString& name);
};

} // namespace wexa
