#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// One entry of the list of workspaces. Read strictly.
struct WorkspaceLite {
    QString id;
    QString title;
    QString snippet; // a short excerpt of the document, possibly empty
    std::optional<QString> updatedAt; // ISO 8601, as the service writes it
    QString createdAt;

    static std::optional<WorkspaceLite> fromJson(const QJsonValue& json);

    friend bool operator==(const WorkspaceLite&, const WorkspaceLite&) = default;
};

} // namespace wexa
