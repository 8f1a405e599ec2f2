#pragma once

#include "client/diary_event.h"

#include <QLocale>
#include <QString>
#include <QUrl>

#include <optional>

namespace wexa {

// What an event's card shows, worked out from the event alone.
struct EventCardTexts {
    QString startText; // "All day", the start's short time, or empty
    std::optional<QString> endText; // the end's short time, when the end reads
    bool showsEnd = false; // the second time line: a timed start with an end
    std::optional<QString> oneLine; // "Lisbon · 4 attending"
    std::optional<QString> place; // the detail's place row
    std::optional<QString> people; // "1 person", "4 people"
    QString fullTime; // "Monday 9 March · 09:30 – 10:00"
    // The meeting's address: only a web address (see isWebAddress) gives a Join button.
    std::optional<QUrl> joinAddress;

    static EventCardTexts of(const DiaryEvent& event, const QLocale& locale = QLocale());
};

} // namespace wexa
