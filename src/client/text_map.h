#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>

namespace wexa {

// A JSON object whose members are all texts, such as a contact's details.
// Read whole: a member of another type fails it.
struct TextMap {
    QMap<QString, QString> values;

    static std::optional<TextMap> fromJson(const QJsonValue& json);

    friend bool operator==(const TextMap&, const TextMap&) = default;
};

} // namespace wexa
