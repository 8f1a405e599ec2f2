#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// One file attached to a drafted reply. Read leniently: only "id" can fail it;
// a missing or unreadable name is empty.
struct DraftAttachment {
    QString id;
    QString name;

    static std::optional<DraftAttachment> fromJson(const QJsonValue& json);

    friend bool operator==(const DraftAttachment&, const DraftAttachment&) = default;
};

} // namespace wexa
