#pragma once

#include "client/availability.h"
#include "client/booking_config.h"
#include "client/made_booking.h"
#include "client/service_failure.h"

#include <QUrl>

#include <optional>

namespace wexa {

// The booking section's rules apart from any widget: the public link, the
// preview's texts, the chosen day, and the booking sheet's readiness,
// request and failure texts.
namespace BookingRules {

// The public website's address without its scheme ("wexa.ai").
QString siteWithoutScheme(const QUrl& site);
// The public link: the site, "/book/" and the saved handle; empty without a
// saved handle.
QString bookingLink(const QUrl& site, const std::optional<BookingConfig>& config);
// The strip's link text: without the scheme, "…" in place of a missing handle.
QString stripLink(const QUrl& site, const std::optional<BookingConfig>& config);

// The "Where" fact.
QString where(const QString& location, const QString& detail);
// The "Booked in" alert's message.
QString bookedMessage(const MadeBooking& made);
// The date of the chosen day: the one chosen, else the first day's.
std::optional<QString> chosenKey(const Availability& page, const std::optional<QString>& day);
// The first day whose date is the key, among all days.
std::optional<BookingDay> chosenDay(const Availability& page, const std::optional<QString>& day);
// "TUE 10 MAR — 6 OPEN".
QString dayHeader(const BookingDay& day);
// "Tue 10 Mar", as the service wrote the parts.
QString dayLabel(const BookingDay& day);
// The first slot of the day with this label.
std::optional<BookingSlot> slotLabelled(const BookingDay& day, const QString& label);

// Leading and trailing tabs and Unicode space separators removed (line
// breaks stay).
QString trimSpacesAndTabs(const QString& text);
// Whether Confirm may be pressed: a name, and an email address as typed of
// the shape "a@b.c" without spaces or a second "@".
bool ready(const QString& name, const QString& email);

// The six fields of the booking request, as the sheet sends them.
struct BookingRequest {
    QString startISO;
    QString name;
    QString email;
    QString company;
    QString phone;
    QString notes;
    friend bool operator==(const BookingRequest&, const BookingRequest&) = default;
};
BookingRequest request(const QString& startISO, const QString& name, const QString& email,
    const QString& company, const QString& phone, const QString& notes);

inline const QString kBookingFailed = QStringLiteral("That didn't go through. Try another time.");
// What the sheet says when a booking fails: the service's own words for a
// refusal, else kBookingFailed.
QString bookingFailure(const ServiceFailure& failure);

} // namespace BookingRules

} // namespace wexa
