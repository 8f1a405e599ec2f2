#include "client/diary_event.h"

#include "client/json_decode.h"

#include <QRegularExpression>

namespace wexa {

namespace {

// Qt's own ISO parser accepts a missing zone, a date alone and no seconds,
// so only texts of exactly these shapes reach the date and time checks.
const QRegularExpression& dayPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})")));
    return pattern;
}

const QRegularExpression& dateTimePattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]+))?"
                       "(?:(Z)|([+-])([0-9]{2}):([0-9]{2}))")));
    return pattern;
}

int number(const QRegularExpressionMatch& match, int group) { return match.capturedView(group).toInt(); }

std::optional<DiaryEvent::Moment> day(const QString& text)
{
    const QRegularExpressionMatch match = dayPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(number(match, 1), number(match, 2), number(match, 3));
    if (!date.isValid())
        return std::nullopt;
    return DiaryEvent::Moment { date.startOfDay(), true };
}

std::optional<DiaryEvent::Moment> instant(const QString& text)
{
    const QRegularExpressionMatch match = dateTimePattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(number(match, 1), number(match, 2), number(match, 3));
    // Milliseconds are as fine as a QDateTime holds; further digits are dropped.
    const int millis = match.captured(7).leftJustified(3, QLatin1Char('0'), true).toInt();
    const QTime time(number(match, 4), number(match, 5), number(match, 6), millis);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    if (match.capturedLength(8) == 0) {
        const int hours = number(match, 10);
        const int minutes = number(match, 11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 60 + minutes) * 60 * (match.capturedView(9) == QLatin1String("-") ? -1 : 1);
    }
    const QDateTime moment(date, time, Qt::OffsetFromUTC, offset);
    if (!moment.isValid())
        return std::nullopt;
    return DiaryEvent::Moment { moment, false };
}

} // namespace

std::optional<DiaryEvent> DiaryEvent::fromJson(const QJsonValue& json)
{
    DiaryEvent event;
    StrictObject reader(json);
    reader.required("id", event.id);
    reader.required("title", event.title);
    reader.required("start", event.start);
    reader.required("end", event.end);
    reader.optional("location", event.location);
    reader.optional("conferenceUrl", event.conferenceUrl);
    reader.optional("attendees", event.attendees);
    if (!reader.ok())
        return std::nullopt;
    return event;
}

std::optional<DiaryEvent::Moment> DiaryEvent::parse(const QString& text)
{
    // A day is exactly ten characters; when it is not a real day the text
    // still gets its chance as a date-time (which it cannot be).
    if (std::optional<Moment> allDay = day(text))
        return allDay;
    return instant(text);
}

} // namespace wexa
