#pragma once

#include "client/draft_attachment.h"
#include "client/service_client.h"
#include "client/wexa_draft.h"

#include <QUrl>

#include <optional>

namespace wexa {

// The outbox: replies the assistant drafted, waiting for the user's word.
class OutboxClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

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
};

} // namespace wexa
