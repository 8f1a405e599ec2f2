#pragma once

#include "agent/list_file.h"
#include "agent/tool.h"

#include <QJsonArray>

namespace wexa {

// The declared tools, kept as a JSON array in "tools.json" in the agent's
// support folder. A file that is missing or does not decode as a whole reads
// as no tools.
class Tools {
public:
    static QString store();

    static QList<Tool> read();
    // One manifest element per declared tool, in file order.
    static QJsonArray manifest();
    // Replaces the list (pretty-printed, keys sorted).
    static ListWrite write(const QList<Tool>& tools);
    // Drops every tool with exactly this name; writes even when none matched.
    static ListWrite remove(const QString& name);

    // A list in the form of "tools.json"; nothing when it does not decode.
    static std::optional<QList<Tool>> decodeList(const QByteArray& bytes);
    // A tool description file: an array of tools or one tool.
    static std::optional<QList<Tool>> decodeDescription(const QByteArray& bytes);
};

} // namespace wexa
