#pragma once

#include "client/forwarding_guide.h"

namespace wexa {

// The user's inbound address at the service, and how to forward mail to it.
// Read leniently.
struct InboundAddress {
    std::optional<QString> address; // absent while the user has none
    bool ready = false; // forwarding to it is switched on
    std::optional<ForwardingGuide> guide; // absent also when "guide" is not an object

    static std::optional<InboundAddress> fromJson(const QJsonValue& json);

    friend bool operator==(const InboundAddress&, const InboundAddress&) = default;
};

} // namespace wexa
