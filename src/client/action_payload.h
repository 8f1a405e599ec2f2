#pragma once

#include "client/any_codable.h"

#include <optional>

namespace wexa {

// An action the service attaches to a reply, kept as loose JSON. Reading it
// never fails: a value that is not an object leaves `raw` absent.
struct ActionPayload {
    std::optional<QMap<QString, AnyCodable>> raw;

    static ActionPayload fromJson(const QJsonValue& json);

    friend bool operator==(const ActionPayload&, const ActionPayload&) = default;
};

} // namespace wexa
