#pragma once

#include "availability.h"
#include "booking_config.h"
#include "made_booking.h"
#include "service_client.h"
#include "slug_check.h"
#include "slug_claim.h"

#include <optional>

namespace wexa {

// Booking: the public page, the owner's settings (saved one change at a time
// as JSON the caller encodes), the link's handle, and a booking made for a
// client (none when the service says it failed).
class BookingClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

    Outcome<Availability> availability();
    Outcome<std::optional<BookingConfig>> bookingSettings();
    Outcome<std::optional<BookingConfig>> saveBookingConfig(QByteArray json);
    Outcome<std::optional<SlugCheck>> checkSlug(QString slug);
    Outcome<std::optional<SlugClaim>> claimSlug(QString slug);
    Outcome<std::optional<MadeBooking>> createBooking(
        QString startISO, QString name, QString email, QString company, QString phone, QString notes);
};

} // namespace wexa
