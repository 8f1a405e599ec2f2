#pragma once

#include "fake_settings_service.h"

namespace wexa::fake {

class FakeBookingService;
class FakeContactsService;

// Makes the areas of the stand-in one account: a client booked on the
// booking page joins the contacts, and the booking page offers its times in
// the time zone of the requesting account's settings.
void linkAccountAreas(FakeBookingService& booking, FakeContactsService& contacts,
    FakeSettingsService& settings, FakeSettingsService::AccountOf accountOf);

} // namespace wexa::fake
