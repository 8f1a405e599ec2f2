#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// One event of the user's calendar, as the service keeps it. Start and end
// stay texts: a day ("2025-03-10") for an all-day event, else an internet
// date-time; parse() reads them where a point in time is needed.
struct DiaryEvent {
    QString id;
    QString title;
    QString start;
    QString end;
    std::optional<QString> location;
    std::optional<QString> conferenceUrl;
    std::optional<qint64> attendees;

    struct Moment {
        QDateTime date;
        bool allDay = false;

        friend bool operator==(const Moment&, const Moment&) = default;
    };

    // Read strictly: a required field missing or null, or any field of the
    // wrong type, fails the event.
    static std::optional<DiaryEvent> fromJson(const QJsonValue& json);

    // "yyyy-MM-dd" is the start of that day in the local time zone, all day;
    // "yyyy-MM-ddTHH:mm:ss" with an optional fraction and a required "Z" or
    // "+hh:mm"/"-hh:mm" is that instant. Anything else is absent.
    static std::optional<Moment> parse(const QString& text);

    friend bool operator==(const DiaryEvent&, const DiaryEvent&) = default;
};

} // namespace wexa
