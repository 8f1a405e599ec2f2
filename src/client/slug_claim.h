#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// The outcome of claiming a booking-link handle. Read leniently.
struct SlugClaim {
    bool ok = false;
    std::optional<QString> slug; // the handle as stored
    std::optional<QString> url; // the link's public address
    std::optional<QString> reason; // why the claim was refused

    static std::optional<SlugClaim> fromJson(const QJsonValue& json);

    friend bool operator==(const SlugClaim&, const SlugClaim&) = default;
};

} // namespace wexa
