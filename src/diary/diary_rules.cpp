/*
 * Works out the diary's dates, day lists and texts as plain functions. Moments are turned to local
 * time before their date is taken, so a week or a day is the one on the user's calendar. weekStart
 * gives the Monday that weekDays, loadWindow and title expect, and eventsOn gives the ordered list
 * that announcement reads.
 */
#include "diary/diary_rules.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace wexa::DiaryRules {

namespace {

constexpr int kAnnouncedEvents = 6;

} // namespace

QDateTime weekStart(const QDateTime& anchor)
{
    const QDate day = anchor.toLocalTime().date();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so Thursday goes back 3 days and Sunday 6,
    // while Monday stays. startOfDay gives the day's first valid moment even where a change of
    // clocks skips midnight.
    return day.addDays(1 - day.dayOfWeek()).startOfDay();
}

QList<QDate> weekDays(const QDateTime& weekStart)
{
    QList<QDate> days;
    const QDate monday = weekStart.toLocalTime().date();
    for (int i = 0; i < 7; ++i)
        days.append(monday.addDays(i));
    return days;
}

LoadWindow loadWindow(const QDateTime& weekStart)
{
    // Calendar days: the bounds are local midnights across a change of clocks.
    const QDate monday = weekStart.toLocalTime().date();
    // The 21 days are the shown week and two more: for Monday 9 March 2026 the window runs from 23
    // February to 30 March.
    return { monday.addDays(-14).startOfDay(), monday.addDays(21).startOfDay() };
}

// Widening before the multiplication keeps a large count of weeks from overflowing int.
QDateTime shifted(const QDateTime& moment, int weeks) { return moment.addDays(qint64(weeks) * 7); }

QList<DiaryEvent> eventsOn(const QList<DiaryEvent>& events, QDate day)
{
    // The parsed start is kept beside its event so that sorting does not parse it again.
    struct Placed {
        DiaryEvent event;
        DiaryEvent::Moment start;
    };
    QList<Placed> kept;
    for (const DiaryEvent& event : events) {
        const std::optional<DiaryEvent::Moment> start = DiaryEvent::parse(event.start);
        if (start && start->date.toLocalTime().date() == day)
            kept.append({ event, *start });
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Placed& a, const Placed& b) {
        if (a.start.allDay != b.start.allDay)
            return a.start.allDay;
        return a.start.date < b.start.date;
    });
    QList<DiaryEvent> ordered;
    ordered.reserve(kept.size());
    for (const Placed& placed : kept)
        ordered.append(placed.event);
    return ordered;
}

QString dayWord(QDate day, QDate today, const QLocale& locale)
{
    return day == today ? QStringLiteral("today") : locale.toString(day, QStringLiteral("dddd"));
}

QString subtitle(qsizetype count, const QString& dayWord, const std::optional<QString>& problem)
{
    if (problem)
        return *problem;
    if (count == 0)
        return QStringLiteral("Nothing on ") + dayWord;
    return QStringLiteral("%1 %2 on %3")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("thing") : QStringLiteral("things"), dayWord);
}

QString title(const QDateTime& weekStart, const QLocale& locale)
{
    return locale.toString(weekStart.toLocalTime().date(), QStringLiteral("MMMM yyyy"));
}

QString shortTime(const std::optional<QDateTime>& moment, const QLocale& locale)
{
    if (!moment || !moment->isValid())
        return {};
    // Some locales (the C locale among them) put seconds in the short form.
    static const QRegularExpression seconds(QStringLiteral("[:.]ss"));
    // Turns a format such as "HH:mm:ss" into "HH:mm"; the separator goes with the seconds.
    const QString format = locale.timeFormat(QLocale::ShortFormat).remove(seconds);
    return locale.toString(moment->toLocalTime().time(), format);
}

Viewing announcement(QDate day, const QList<DiaryEvent>& dayEvents, const QLocale& locale)
{
    Viewing viewing { QStringLiteral("Diary"), locale.toString(day, QStringLiteral("dddd d MMMM")), {} };
    if (dayEvents.isEmpty()) {
        viewing.detail = QStringLiteral("Nothing in the diary that day.");
        return viewing;
    }
    QStringList entries;
    // mid stops at the end of a shorter list, so a day with fewer than six events has them all
    // named.
    for (const DiaryEvent& event : dayEvents.mid(0, kAnnouncedEvents)) {
        const std::optional<DiaryEvent::Moment> start = DiaryEvent::parse(event.start);
        const QString when = start && start->allDay
            ? QStringLiteral("all day")
            : shortTime(start ? std::optional(start->date) : std::nullopt, locale);
        entries.append(event.title + QStringLiteral(" (") + when + QLatin1Char(')'));
    }
    viewing.detail = QStringLiteral("That day: ") + entries.join(QStringLiteral(", ")) + QLatin1Char('.');
    return viewing;
}

} // namespace wexa::DiaryRules
