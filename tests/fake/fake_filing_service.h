#pragma once

#include "fake_server.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <optional>

namespace wexa::fake {

// The filing cabinet's endpoints, in memory: "/api/filing/folders" (list,
// create), "/api/filing/files" (list one folder, file an email's attachment)
// and "/api/filing/download". Filing a document under a name its folder
// already holds keeps the older one as a superseded version.
class FakeFilingService {
public:
    // What filing an email's attachment takes from the mail.
    struct Source {
        QString contentType;
        QByteArray bytes;
        QString from;
        QString subject;
        QString emailDate;
    };
    using SourceLookup = std::function<std::optional<Source>(const QString& obsId, const QString& name)>;

    explicit FakeFilingService(FakeServer& server);

    // Where filed attachments come from; without one, filing one is refused.
    void setSourceLookup(SourceLookup lookup);

    QString addFolder(const QString& name, const std::optional<QString>& parentId = {});
    // A document as the service sends it (without "id", which is made, and
    // with "folderId" and "name"), and its bytes. Gives its id.
    QString addFile(QJsonObject file, QByteArray bytes);
    void seedDemo();

    QJsonArray folders() const;
    QJsonArray files() const; // every version, in filing order

    // What the client can change here, for the stand-in's state file, and
    // back: loading replaces it.
    QJsonObject saveState() const;
    void loadState(const QJsonObject& state);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
