#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace wexa {

// The owner's settings of the public booking page. Read leniently: every
// field falls back to its default on its own.
struct BookingConfig {
    // The hours of one weekday; index 0 is Sunday.
    struct DayHours {
        int index = 0; // the entry's position in the list, never in the JSON
        bool on = false;
        QString start = QStringLiteral("09:00");
        QString end = QStringLiteral("17:00");

        friend bool operator==(const DayHours&, const DayHours&) = default;
    };

    bool enabled = false;
    QString slug;
    QString title;
    QString blurb;
    qint64 durationMins = 30;
    qint64 bufferMins = 10;
    qint64 minNoticeHours = 4;
    qint64 maxPerDay = 4;
    qint64 horizonDays = 21;
    // Empty unless every entry is an object: an entry's position is its
    // weekday, so one cannot be dropped without moving the others.
    QList<DayHours> days;
    bool breakOn = true;
    QString breakStart = QStringLiteral("13:00");
    QString breakEnd = QStringLiteral("14:00");
    QString location = QStringLiteral("online");
    QString locationDetail;

    static std::optional<BookingConfig> fromJson(const QJsonValue& json);

    friend bool operator==(const BookingConfig&, const BookingConfig&) = default;
};

} // namespace wexa
