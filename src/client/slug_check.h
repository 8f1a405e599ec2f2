#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// Whether a booking-link handle is free. Read leniently.
struct SlugCheck {
    bool available = false;
    std::optional<QString> reason; // why it is not
    std::optional<QString> url; // the public address it would give

    static std::optional<SlugCheck> fromJson(const QJsonValue& json);

    friend bool operator==(const SlugCheck&, const SlugCheck&) = default;
};

} // namespace wexa
