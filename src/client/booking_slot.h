#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// One time on the public booking page that a client can book. startISO goes
// back to the service unchanged when the slot is booked.
struct BookingSlot {
    QString startISO;
    QString endISO;
    QString label;

    // Read strictly: every field is required.
    static std::optional<BookingSlot> fromJson(const QJsonValue& json);

    friend bool operator==(const BookingSlot&, const BookingSlot&) = default;
};

} // namespace wexa
