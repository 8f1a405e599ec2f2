#pragma once

#include "fake_server.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace wexa::fake {

// The outbox endpoints, in memory: "/api/outbox" (list, save, discard),
// "/api/outbox/send", "/api/outbox/attachment" (a multipart upload, and
// removal) and "/api/outbox/revise". Drafts keep every change the client
// makes; attachments keep their bytes and type.
class FakeOutboxService {
public:
    struct StoredAttachment {
        QString name;
        QByteArray contentType;
        QByteArray bytes;
    };

    explicit FakeOutboxService(FakeServer& server);

    // A draft as the service sends it; "status" defaults to "draft",
    // "createdAt" to now and the lists to empty ones.
    void addDraft(QJsonObject draft);
    void seedDemo();
    // No drafts and no stored files.
    void clear();

    QJsonArray drafts() const;
    std::optional<StoredAttachment> attachment(const QString& draftId, const QString& attachmentId) const;

    // What the client can change here, for the stand-in's state file, and
    // back: loading replaces it.
    QJsonObject saveState() const;
    void loadState(const QJsonObject& state);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
