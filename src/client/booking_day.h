#pragma once

#include "client/booking_slot.h"

#include <QList>

namespace wexa {

// One day of the public booking page. The texts are worded by the service
// and only shown.
struct BookingDay {
    QString date;
    QString weekday;
    QString dayNum;
    QString month;
    QList<BookingSlot> slots;

    // Read strictly, except that a slot that does not decode is left out
    // rather than costing the day.
    static std::optional<BookingDay> fromJson(const QJsonValue& json);

    friend bool operator==(const BookingDay&, const BookingDay&) = default;
};

} // namespace wexa
