#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// Whether the test mail has reached the inbound address. Read leniently.
struct InboundHandshake {
    bool found = false;
    std::optional<QString> email; // the sender address it came from

    static std::optional<InboundHandshake> fromJson(const QJsonValue& json);

    friend bool operator==(const InboundHandshake&, const InboundHandshake&) = default;
};

} // namespace wexa
