#pragma once

#include "client/address_check.h"
#include "client/address_claim.h"
#include "client/answer.h"
#include "client/availability.h"
#include "client/booking_config.h"
#include "client/contact_type.h"
#include "client/diary_event.h"
#include "client/direct_request.h"
#include "client/draft_attachment.h"
#include "client/expect_from.h"
#include "client/inbound_address.h"
#include "client/inbound_handshake.h"
#include "client/made_booking.h"
#include "client/result.h"
#include "client/service_failure.h"
#include "client/service_reply.h"
#include "client/slug_check.h"
#include "client/slug_claim.h"
#include "client/turn.h"
#include "client/viewing.h"
#include "client/wexa_contact.h"
#include "client/wexa_draft.h"
#include "client/wexa_email.h"
#include "client/wexa_filed_file.h"
#include "client/wexa_folder.h"
#include "client/wexa_item.h"
#include "client/wexa_list.h"
#include "client/wexa_notification.h"
#include "client/wexa_settings.h"
#include "client/workspace_full.h"
#include "client/workspace_lite.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class TestWexaAPI;

namespace wexa {

class Session;
class WorkspaceTurn;

// The client of the Wexa service: one coroutine per endpoint. A view makes
// one on the spot from the shared session; it keeps no state of its own.
// Every request first gets a fresh identity token from the session.
//
// Operations copy what they need of the object before their first
// suspension, so a temporary WexaAPI(session).operation(...) is safe.
class WexaAPI {
public:
    using Failure = ServiceFailure;
    template <typename T> using Outcome = QCoro::Task<Result<T, Failure>>;

    explicit WexaAPI(Session& session);

    // A file that goes with a question as one "files" part of its form.
    struct Upload {
        QString fileName;
        QByteArray type;
        QByteArray bytes;
    };

    // Asking the assistant. With a screenshot or files the question goes as
    // a multipart form (the screenshot as "screen.png", then one "files" part
    // per file), otherwise as JSON. A reply that is not a JSON answer becomes
    // an answer whose text is the reply body.
    Outcome<Answer> ask(QString question, QList<Turn> history, std::optional<QByteArray> screenshot,
        std::optional<Viewing> viewing, QList<Upload> files = {});

    // Notifications and the email behind them.
    struct Notifications {
        QList<WexaNotification> items; // in the service's order
        int unread = 0;
    };
    struct Muted {
        QString muted; // who or what is now muted
        int cleared = 0; // waiting items cleared with it
    };
    // An unreadable reply gives no notifications and 0 unread; a notification
    // that does not read is left out.
    // A cancelled request ends as offline.
    Outcome<Notifications> notifications(std::shared_ptr<DirectRequest::Canceller> canceller = {});
    Outcome<void> markAllRead();
    Outcome<void> clearAllNotifications();
    Outcome<void> dismiss(QString id);
    // Tells the assistant whether the task the notification asked about is done.
    Outcome<void> answerConfirm(QString id, QString taskId, bool done);
    // An unreadable email is a server failure "Couldn't open that email.".
    Outcome<WexaEmail> message(QString obsId);
    // The assistant's answer, "Done." when it gave none.
    Outcome<QString> actOnEmail(QString obsId, QString prompt);
    // Mutes a sender, or only its mail whose subject holds the phrase.
    Outcome<Muted> mute(QString from, std::optional<QString> subject);
    Outcome<void> quickReply(QString obsId, QString body);

    // The outbox: replies the assistant drafted.
    // Drafts that do not read are left out; an unreadable reply gives none.
    Outcome<QList<WexaDraft>> drafts();
    Outcome<void> saveDraft(WexaDraft draft);
    Outcome<void> sendDraft(WexaDraft draft);
    // Uploads the first six of the local files (those that can be read) and
    // gives the draft's attachments as they now are, or nothing when the reply
    // did not say. None readable: "Couldn't read that file.", nothing sent.
    Outcome<std::optional<QList<DraftAttachment>>> attach(QString draftId, QList<QUrl> files);
    // The draft's remaining attachments, or nothing when the reply did not say.
    Outcome<std::optional<QList<DraftAttachment>>> detach(QString draftId, QString attachmentId);
    Outcome<void> discardDraft(QString id);
    // The rewritten body, if the reply holds one.
    Outcome<std::optional<QString>> revise(QString draftId, QString instruction);

    // The filing cabinet. Folders or documents that do not read are left out;
    // an unreadable reply gives none.
    Outcome<QList<WexaFolder>> folders();
    Outcome<QList<WexaFiledFile>> files(QString folderId, bool includingSuperseded);
    Outcome<void> newFolder(QString name, std::optional<QString> parent);
    // Files an email's attachment, named as in the email, into a folder.
    Outcome<void> fileAttachment(QString obsId, QString name, QString folderId);
    // Saves the document into the user's private "WexaFiling" folder under
    // the base name of its name and gives the file's address. Any refused
    // status is "Couldn't fetch that document."; a file that cannot be
    // written is a system failure with the system's reason.
    Outcome<QUrl> download(QString fileId, QString name);

    // Lists and their items. Lists or items that do not read are left out;
    // an unreadable reply gives none.
    struct ListsAndItems {
        QList<WexaList> lists;
        QList<WexaItem> items;
    };
    Outcome<ListsAndItems> lists();
    // The item as the service made it, or nothing when the reply did not say.
    Outcome<std::optional<WexaItem>> addItem(QString listId, QString title, std::optional<QString> amount);
    Outcome<void> completeItem(QString id);
    Outcome<void> reorderItems(QStringList ids);
    Outcome<void> reorderLists(QStringList ids);
    Outcome<void> newList(QString name);

    // Contacts: the schema of contact types and the contacts, fetched at once.
    // Either request failing fails the call (the schema's first); an
    // unreadable half is empty, and an entry that does not read is left out.
    struct ContactBook {
        QList<ContactType> types;
        QList<WexaContact> contacts;
    };
    Outcome<ContactBook> contacts();

    // Diary: the events of a period, in the service's order; the two points
    // in time go as UTC with whole seconds.
    Outcome<QList<DiaryEvent>> events(QDateTime from, QDateTime to);

    // Booking: the public page, the owner's settings (saved one change at a
    // time as JSON the caller encodes), the link's handle, and a booking made
    // for a client (none when the service says it failed).
    Outcome<Availability> availability();
    Outcome<std::optional<BookingConfig>> bookingSettings();
    Outcome<std::optional<BookingConfig>> saveBookingConfig(QByteArray json);
    Outcome<std::optional<SlugCheck>> checkSlug(QString slug);
    Outcome<std::optional<SlugClaim>> claimSlug(QString slug);
    Outcome<std::optional<MadeBooking>> createBooking(
        QString startISO, QString name, QString email, QString company, QString phone, QString notes);

    // Inbound address and mailbox: the address and its forwarding guide, a
    // new local part checked and claimed, the test-mail handshake, and a
    // mailbox connected by IMAP (the app password is never logged or shown).
    Outcome<std::optional<InboundAddress>> inboundAddress();
    Outcome<std::optional<AddressCheck>> checkWexaAddress(QString local);
    Outcome<std::optional<AddressClaim>> claimWexaAddress(QString local);
    Outcome<std::optional<ExpectFrom>> expectFrom(QString email);
    Outcome<std::optional<InboundHandshake>> inboundHandshake();
    Outcome<void> connectMailbox(QString email, QString appPassword, QString host);

    // Workspaces. A turn streams the reply: startWorkspaceTurn gives the turn
    // as an object a view owns or connects to (see WorkspaceTurn), merging
    // its document part into document. workspaceTurn follows the same turn
    // line by line: after every line onReply gets the reply so far and, once
    // the document marker has come, onDocument the document part so far (for
    // WorkspaceStream::apply). Both run on the calling thread. A refusal is
    // the turn's own text, a lost connection the network's own error
    // (Failure::Kind::System).
    Outcome<QList<WorkspaceLite>> workspaces();
    Outcome<WorkspaceFull> workspace(QString id);
    Outcome<std::optional<QString>> newWorkspace(QString title); // the new workspace's id
    Outcome<void> deleteWorkspace(QString id);
    Outcome<void> saveWorkspaceDocument(QString id, QString document);
    Outcome<void> renameWorkspace(QString id, QString title);
    WorkspaceTurn* startWorkspaceTurn(
        QString id, QString message, QString document, QObject* parent = nullptr);
    Outcome<void> workspaceTurn(QString id, QString message, std::function<void(QString)> onReply,
        std::function<void(QString)> onDocument);

    // Settings: all of them, and one section saved as the JSON object of its
    // keys (a refusal of any status is "Couldn't save that.").
    Outcome<WexaSettings> settings();
    Outcome<void> saveSettings(QByteArray json);

private:
    friend class ::TestWexaAPI; // checks the request helpers directly
    using Query = QList<QPair<QString, QString>>;
    static constexpr std::chrono::seconds kSendTimeout { 180 };
    static constexpr std::chrono::seconds kGetTimeout { 60 };

    // The request helpers every operation is built on. Each sends one
    // request with a fresh token and maps the reply: 2xx succeeds, 401/403 is
    // signedOut, no reply is offline, and any other status is a server failure
    // whose text is the service's "error" (JSON requests) or a fixed one.
    static Outcome<ServiceReply> send(
        QPointer<Session> session, QString path, QJsonObject body, QByteArray method);
    static Outcome<ServiceReply> sendRaw(
        QPointer<Session> session, QString path, QByteArray json, QByteArray method);
    static Outcome<ServiceReply> sendMultipart(QPointer<Session> session, QString path, QString question,
        QJsonArray history, std::optional<QByteArray> image, std::optional<Viewing> viewing,
        QList<Upload> files = {});
    static Outcome<ServiceReply> get(QPointer<Session> session, QString path, Query query,
        std::shared_ptr<DirectRequest::Canceller> canceller = {});

    // For the operations that build their own request: a fresh token (a
    // missing one is signedOut, an unreachable identity service offline), and
    // a request to the service carrying it.
    static Outcome<QString> bearerToken(QPointer<Session> session);
    static QNetworkRequest serviceRequest(
        const QString& path, const QString& token, std::chrono::seconds timeout);

    // Sends a prepared request through the session's network manager; no
    // reply at all is offline.
    enum class ServerText { FromBody, Fixed };
    static Outcome<ServiceReply> exchange(QPointer<Session> session, QNetworkRequest request,
        QByteArray method, QByteArray body, ServerText serverText, QString fixedText,
        std::shared_ptr<DirectRequest::Canceller> canceller = {});

    QPointer<Session> m_session;
};

} // namespace wexa
