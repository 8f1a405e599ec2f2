#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// One item of a list: a thing to do, or a bill with its amount. Read strictly.
struct WexaItem {
    QString id;
    // Absent: a "bill" belongs to the list "bills", anything else to "todo".
    std::optional<QString> listId;
    QString type; // "bill" marks a bill
    QString title;
    std::optional<QString> amount; // as text, see wexaMoney()
    std::optional<QString> currency;
    std::optional<QString> due; // as the service wrote it; never parsed
    bool done = false;

    static std::optional<WexaItem> fromJson(const QJsonValue& json);

    friend bool operator==(const WexaItem&, const WexaItem&) = default;
};

} // namespace wexa
