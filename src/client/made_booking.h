#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace wexa {

// A booking made for a client. Read leniently.
struct MadeBooking {
    QString when; // the booked time as the service words it
    std::optional<QString> meetLink; // the video meeting that went out with the invitation
    bool contactCreated = false; // a new contact, rather than an existing one updated
    QStringList prep;

    static std::optional<MadeBooking> fromJson(const QJsonValue& json);

    friend bool operator==(const MadeBooking&, const MadeBooking&) = default;
};

} // namespace wexa
