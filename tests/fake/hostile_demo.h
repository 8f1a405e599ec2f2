#pragma once

#include "fake_ask_service.h"
#include "fake_booking_service.h"
#include "fake_contacts_service.h"
#include "fake_diary_service.h"
#include "fake_filing_service.h"
#include "fake_lists_service.h"
#include "fake_mail_service.h"
#include "fake_outbox_service.h"
#include "fake_workspaces_service.h"

namespace wexa::fake {

// Every section's data with one hostile text in each name, title, subject,
// detail, address, answer and failure text the sections show: the service as
// a sender who writes markup, "&" and bidi controls into what the user sees.
// One per server: it routes the stand-in's services.
class HostileDemo {
public:
    // What opens the deeper views: the notification with its email, the
    // workspace, the folder with two versions of a document, the contact
    // and the event.
    static inline const QString kNotificationId = QStringLiteral("n-hostile");
    static inline const QString kWorkspaceId = QStringLiteral("ws-hostile");
    static inline const QString kContactId = QStringLiteral("c-hostile");
    static inline const QString kEventId = QStringLiteral("ev-hostile");

    HostileDemo(FakeServer& server, const QString& text);

    // The replies the stand-in's services cannot be given (the settings, the
    // booking page and its settings, the inbound address, the answer to every
    // question), scripted; again after the server's scripts were cleared.
    void script();
    // Every question is answered with a failure carrying the text.
    void failQuestions();

    QString folderId() const { return m_folder; }

private:
    FakeServer& m_server;
    QString m_text;
    FakeAskService m_ask;
    FakeMailService m_mail;
    FakeOutboxService m_outbox;
    FakeFilingService m_filing;
    FakeListsService m_lists;
    FakeContactsService m_contacts;
    FakeDiaryService m_diary;
    FakeBookingService m_booking;
    FakeWorkspacesService m_workspaces;
    QString m_folder;
};

} // namespace wexa::fake
