/*
 * Builds a set of fake services around one server supplied by the caller, then loads demo data
 * into them from the constructor body, so that a single declaration gives a test a populated set
 * whose members it can reach directly.
 */
#pragma once

#include "fake_ask_service.h"
#include "fake_booking_service.h"
#include "fake_contacts_service.h"
#include "fake_diary_service.h"
#include "fake_filing_service.h"
#include "fake_inbound_service.h"
#include "fake_lists_service.h"
#include "fake_mail_service.h"
#include "fake_outbox_service.h"
#include "fake_settings_service.h"
#include "fake_workspaces_service.h"

namespace wexa::test {

// Every section's service on the stand-in, with its demo data, for the
// account given: the main window as a signed-in person first sees it.
struct DemoServices {
    DemoServices(fake::FakeServer& server, const QString& account)
        : ask(server)
        , mail(server)
        , outbox(server)
        , filing(server)
        , lists(server)
        , contacts(server)
        , diary(server)
        , booking(server)
        , inbound(server)
        , workspaces(server)
        , settings(server)
    {
        // The body runs after every member is constructed, so no seeding starts on a partial set.
        // ask is the one service with no seeding call.
        mail.seedDemo();
        outbox.seedDemo();
        filing.seedDemo();
        lists.seedDemo();
        contacts.seedDemo();
        diary.seedDemo();
        booking.seedDemo();
        // inbound and settings are seeded with the same account, so a new account-dependent seed
        // should take it too.
        inbound.seedDemo(account);
        workspaces.seedDemo();
        settings.seedDemo(account);
    }

    // Construction follows this declaration order, not the initializer list's, and destruction
    // reverses it; keep the two lists alike.
    fake::FakeAskService ask;
    fake::FakeMailService mail;
    fake::FakeOutboxService outbox;
    fake::FakeFilingService filing;
    fake::FakeListsService lists;
    fake::FakeContactsService contacts;
    fake::FakeDiaryService diary;
    fake::FakeBookingService booking;
    fake::FakeInboundService inbound;
    fake::FakeWorkspacesService workspaces;
    fake::FakeSettingsService settings;
};

} // namespace wexa::test
