/*
 * Turns booking data into the texts, choices and request the booking screens need, with no state
 * kept between calls. The link functions share one way of cutting slashes, so the shown and the
 * copied link agree on the path. Day selection goes through chosenKey() and then chosenDay(), and
 * the form's fields pass ready() before request() shapes them for sending.
 */
#include "diary/booking_rules.h"

#include <QRegularExpression>

namespace wexa::BookingRules {

namespace {

// A tab is a control character, not a space separator, so it needs its own test. A no-break space
// is a separator and counts as blank here, unlike in the function of the same name in core.
bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

QString withoutTrailingSlash(QString text)
{
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

} // namespace

QString siteWithoutScheme(const QUrl& site)
{
    QString text = withoutTrailingSlash(site.toString(QUrl::RemoveScheme));
    if (text.startsWith(QLatin1String("//")))
        text.remove(0, 2);
    return text;
}

QString bookingLink(const QUrl& site, const std::optional<BookingConfig>& config)
{
    if (!config || config->slug.isEmpty())
        return {};
    return withoutTrailingSlash(site.toString()) + QStringLiteral("/book/") + config->slug;
}

QString stripLink(const QUrl& site, const std::optional<BookingConfig>& config)
{
    const QString handle = config && !config->slug.isEmpty() ? config->slug : QStringLiteral("\u2026");
    return siteWithoutScheme(site) + QStringLiteral("/book/") + handle;
}

QString where(const QString& location, const QString& detail)
{
    // A phone booking keeps its label in front of the detail; for other locations a detail
    // replaces the label altogether.
    if (location == QLatin1String("phone"))
        return detail.isEmpty() ? QStringLiteral("Phone") : QStringLiteral("Phone \u00B7 ") + detail;
    if (!detail.isEmpty())
        return detail;
    // Any location other than "phone" and "in_person" reads as Google Meet when there is no
    // detail.
    return location == QLatin1String("in_person") ? QStringLiteral("In person")
                                                  : QStringLiteral("Google Meet");
}

QString bookedMessage(const MadeBooking& made)
{
    QString message = made.when;
    if (made.meetLink)
        message += QStringLiteral("\n\nA Meet link went out with the invitation.");
    message += QStringLiteral("\n\n");
    message += made.contactCreated ? QStringLiteral("Added them to Contacts with a document folder.")
                                   : QStringLiteral("Updated the contact Wexa already had.");
    return message;
}

std::optional<QString> chosenKey(const Availability& page, const std::optional<QString>& day)
{
    // The chosen date is returned without a check that the page still has it.
    if (day)
        return day;
    if (page.days.isEmpty())
        return std::nullopt;
    return page.days.first().date;
}

std::optional<BookingDay> chosenDay(const Availability& page, const std::optional<QString>& day)
{
    // A chosen date that is missing from the page gives no day; the first day stands in only when
    // nothing was chosen.
    const std::optional<QString> key = chosenKey(page, day);
    if (!key)
        return std::nullopt;
    for (const BookingDay& candidate : page.days) {
        if (candidate.date == *key)
            return candidate;
    }
    return std::nullopt;
}

QString dayHeader(const BookingDay& day)
{
    // One arg() call with all four texts replaces the markers in a single pass, so a "%" sequence
    // inside a service text is not taken for a marker.
    return QStringLiteral("%1 %2 %3 \u2014 %4 OPEN")
        .arg(day.weekday.toUpper(), day.dayNum, day.month.toUpper(), QString::number(day.slots.size()));
}

QString dayLabel(const BookingDay& day)
{
    return day.weekday + QLatin1Char(' ') + day.dayNum + QLatin1Char(' ') + day.month;
}

std::optional<BookingSlot> slotLabelled(const BookingDay& day, const QString& label)
{
    for (const BookingSlot& slot : day.slots) {
        if (slot.label == label)
            return slot;
    }
    return std::nullopt;
}

QString trimSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool ready(const QString& name, const QString& email)
{
    // Anchoring makes the whole text match, not just a part of it. The Unicode option makes \s
    // cover spaces beyond ASCII, so a no-break space in the address is refused too.
    static const QRegularExpression address(
        QRegularExpression::anchoredPattern(QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+")),
        QRegularExpression::UseUnicodePropertiesOption);
    return !trimSpacesAndTabs(name).isEmpty() && address.match(email).hasMatch();
}

BookingRequest request(const QString& startISO, const QString& name, const QString& email,
    const QString& company, const QString& phone, const QString& notes)
{
    // The email is also put in lower case; the notes go exactly as typed, outer blanks included.
    return { startISO, trimSpacesAndTabs(name), trimSpacesAndTabs(email).toLower(),
        trimSpacesAndTabs(company), trimSpacesAndTabs(phone), notes };
}

QString bookingFailure(const ServiceFailure& failure)
{
    // Only a failure of the Server kind carries words fit for the sheet; the other kinds share one
    // general text.
    return failure.kind() == ServiceFailure::Kind::Server ? failure.text() : kBookingFailed;
}

} // namespace wexa::BookingRules
