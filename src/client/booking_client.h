#pragma once

#include "client/availability.h"
#include "client/booking_config.h"
#include "client/made_booking.h"
#include "client/service_client.h"
#include "client/slug_check.h"
#include "client/slug_claim.h"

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
