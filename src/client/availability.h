#pragma once

#include "client/booking_day.h"

namespace wexa {

// The public booking page as clients see it. Read leniently: every field
// falls back to its default on its own.
struct Availability {
    QList<BookingDay> days; // days that do not decode are left out
    QString timezone;
    bool googleConnected = false;
    bool enabled = true;
    QString title;
    QString blurb;
    qint64 durationMins = 30;
    QString location = QStringLiteral("online");
    QString locationDetail;
    std::optional<QString> message;

    static std::optional<Availability> fromJson(const QJsonValue& json);

    friend bool operator==(const Availability&, const Availability&) = default;
};

} // namespace wexa
