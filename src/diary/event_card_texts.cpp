/*
 * Works out the texts of an event's card from the event and a locale, without touching a widget.
 * Start and end are parsed first, because the all-day flag and the end's text decide several later
 * fields. An optional field left unset tells the card to omit that line, row or button.
 */
#include "diary/event_card_texts.h"

#include "core/web_address.h"
#include "diary/diary_rules.h"

#include <QStringList>

namespace wexa {

namespace {

const QString kDot = QStringLiteral(" \u00B7 ");

} // namespace

EventCardTexts EventCardTexts::of(const DiaryEvent& event, const QLocale& locale)
{
    EventCardTexts texts;
    const std::optional<DiaryEvent::Moment> start = DiaryEvent::parse(event.start);
    const std::optional<DiaryEvent::Moment> end = DiaryEvent::parse(event.end);
    // A start that does not parse counts as timed, so shortTime is then given an empty optional.
    const bool allDay = start && start->allDay;

    if (allDay)
        texts.startText = QStringLiteral("All day");
    else
        texts.startText = DiaryRules::shortTime(start ? std::optional(start->date) : std::nullopt, locale);
    if (end)
        texts.endText = DiaryRules::shortTime(end->date, locale);
    // An all-day event can have an endText too, so the card goes by this flag and not by endText
    // alone.
    texts.showsEnd = !allDay && texts.endText.has_value();

    QStringList parts;
    if (event.location && !event.location->isEmpty())
        parts.append(*event.location);
    // A count of 0 still reads "0 attending" here, while the people row below needs at least 1.
    if (event.attendees)
        parts.append(QStringLiteral("%1 attending").arg(*event.attendees));
    if (!parts.isEmpty())
        texts.oneLine = parts.join(kDot);

    if (event.location && !event.location->isEmpty())
        texts.place = *event.location;
    if (event.attendees && *event.attendees >= 1)
        texts.people = QStringLiteral("%1 %2")
                           .arg(*event.attendees)
                           .arg(*event.attendees == 1 ? QStringLiteral("person") : QStringLiteral("people"));

    if (start) {
        // The day is the local one: a start at 23:30 UTC on 9 March reads as 10 March one hour
        // ahead of UTC.
        const QString date = locale.toString(start->date.toLocalTime().date(), QStringLiteral("dddd d MMMM"));
        if (allDay) {
            texts.fullTime = date + kDot + QStringLiteral("all day");
        } else {
            texts.fullTime = date + kDot + DiaryRules::shortTime(start->date, locale);
            if (texts.endText)
                texts.fullTime += QStringLiteral(" \u2013 ") + *texts.endText;
        }
    }
    if (event.conferenceUrl)
        texts.joinAddress = webAddress(*event.conferenceUrl);
    return texts;
}

} // namespace wexa
