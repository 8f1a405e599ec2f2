/*
 * Joins three fake services by giving the booking service two callbacks, which hold references to
 * the contacts and settings services.
 */
#include "fake_account_links.h"

#include "fake_booking_service.h"
#include "fake_contacts_service.h"

namespace wexa::fake {

void linkAccountAreas(FakeBookingService& booking, FakeContactsService& contacts,
    FakeSettingsService& settings, FakeSettingsService::AccountOf accountOf)
{
    // The services outlive the server's threads, which stop before them.
    booking.setContactsBook(
        [&contacts](const QString& name, const QString& email) { return contacts.addPerson(name, email); });
    booking.setTimeZoneOf([&settings, accountOf = std::move(accountOf)](const FakeRequest& request) {
        // An accountOf that holds nothing is not called, and the account name then stays empty.
        const QString account = accountOf ? accountOf(request) : QString();
        return settings.settings(account).value(QStringLiteral("timezone")).toString();
    });
}

} // namespace wexa::fake
