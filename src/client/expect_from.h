#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// The service's answer to the sender address of the test mail. Read leniently.
struct ExpectFrom {
    bool ok = false; // the address was accepted
    std::optional<QString> reason; // why it was not

    static std::optional<ExpectFrom> fromJson(const QJsonValue& json);

    friend bool operator==(const ExpectFrom&, const ExpectFrom&) = default;
};

} // namespace wexa
