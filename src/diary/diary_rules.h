#pragma once

#include "client/diary_event.h"
#include "client/viewing.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>

#include <optional>

namespace wexa {

// The Diary's rules apart from any widget: the shown week in the local time
// zone (weeks start on Monday), which events belong to a day and in what
// order, and the texts the section shows and tells the assistant.
namespace DiaryRules {

// Monday 00:00, local time, of the week that holds the moment.
QDateTime weekStart(const QDateTime& anchor);
// The seven days from that Monday.
QList<QDate> weekDays(const QDateTime& weekStart);

// The events asked for: two weeks before the shown week to two weeks after it.
struct LoadWindow {
    QDateTime from;
    QDateTime to;
    friend bool operator==(const LoadWindow&, const LoadWindow&) = default;
};
LoadWindow loadWindow(const QDateTime& weekStart);

// The moment n weeks on, at the same local time of day.
QDateTime shifted(const QDateTime& moment, int weeks);

// The events that start on the day (local time), all-day ones first, then by
// start; events equal on both keep the service's order. An event whose start
// does not read belongs to no day.
QList<DiaryEvent> eventsOn(const QList<DiaryEvent>& events, QDate day);

// "today", or the weekday's full name.
QString dayWord(QDate day, QDate today, const QLocale& locale = QLocale());
// The problem's text when there is one, else "3 things on Tuesday" or
// "Nothing on today".
QString subtitle(qsizetype count, const QString& dayWord, const std::optional<QString>& problem);
// "March 2026": the month and year of the week's Monday.
QString title(const QDateTime& weekStart, const QLocale& locale = QLocale());
// A time in the locale's short form, without seconds; empty without one.
QString shortTime(const std::optional<QDateTime>& moment, const QLocale& locale = QLocale());
// What the assistant is told about the chosen day (dayEvents in display
// order): its date and the first six events with their times.
Viewing announcement(QDate day, const QList<DiaryEvent>& dayEvents, const QLocale& locale = QLocale());

} // namespace DiaryRules

} // namespace wexa
