#pragma once

#include "agent/list_file.h"

#include <QStringList>

#include <optional>

namespace wexa {

// The granted folders, kept as a JSON array of paths in "grants.json" in the
// agent's support folder, in the order granted. No path argument and no
// working directory of a tool is accepted outside them.
class Grants {
public:
    static QString store();

    // The granted folders' paths as stored (absolute, "." and ".." removed).
    static QStringList folders();
    // Adds the folder unless it is there already; writes the list either way.
    static ListWrite add(const QString& folder);
    // Drops every entry equal to path; writes the list either way.
    static ListWrite remove(const QString& path);

    // The resolved path when path lies inside a granted folder, else nothing.
    //
    // Both sides are compared with every symbolic link resolved. The path is
    // resolved through its longest existing prefix; the part that does not
    // exist yet may not climb with "..", and its first name must really be
    // missing (a dangling link is refused: the program would follow it). A
    // granted folder that no longer resolves to a folder grants nothing. A
    // relative path counts from the current directory; "/g" never grants
    // "/g2". Nothing inside the agent's support folder or the client's
    // settings and data folders is permitted, whatever is granted.
    static std::optional<QString> permits(const QString& path);

    static std::optional<QStringList> decodeList(const QByteArray& bytes);
};

} // namespace wexa
