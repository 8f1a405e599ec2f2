#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// The outcome of claiming an inbound address. Read leniently.
struct AddressClaim {
    bool ok = false;
    std::optional<QString> address; // the address now held
    std::optional<QString> reason; // why the claim was refused

    static std::optional<AddressClaim> fromJson(const QJsonValue& json);

    friend bool operator==(const AddressClaim&, const AddressClaim&) = default;
};

} // namespace wexa
