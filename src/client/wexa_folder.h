#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// A folder of the filing cabinet. Read strictly.
struct WexaFolder {
    QString id;
    QString name;
    std::optional<QString> parentId; // absent at the top of the cabinet

    static std::optional<WexaFolder> fromJson(const QJsonValue& json);

    friend bool operator==(const WexaFolder&, const WexaFolder&) = default;
};

} // namespace wexa
