#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// Whether a local part is free for an inbound address. Read leniently.
struct AddressCheck {
    bool available = false;
    std::optional<QString> reason; // why it is not
    std::optional<QString> address; // the address it would give

    static std::optional<AddressCheck> fromJson(const QJsonValue& json);

    friend bool operator==(const AddressCheck&, const AddressCheck&) = default;
};

} // namespace wexa
