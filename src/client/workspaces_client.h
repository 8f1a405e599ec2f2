#pragma once

#include "client/service_client.h"
#include "client/workspace_full.h"
#include "client/workspace_lite.h"

#include <functional>
#include <optional>

namespace wexa {

// Workspaces. A turn streams the reply: after every line onReply gets the
// reply so far and, once the document marker has come, onDocument the
// document part so far (for WorkspaceStream::apply). Both run on the calling
// thread. A refusal is the turn's own text, a lost connection the network's
// own error (Failure::Kind::System).
class WorkspaceTurn;

class WorkspacesClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

    Outcome<QList<WorkspaceLite>> workspaces();
    Outcome<WorkspaceFull> workspace(QString id);
    Outcome<std::optional<QString>> newWorkspace(QString title); // the new workspace's id
    Outcome<void> deleteWorkspace(QString id);
    Outcome<void> saveWorkspaceDocument(QString id, QString document);
    Outcome<void> renameWorkspace(QString id, QString title);
    // A turn streams the reply: startWorkspaceTurn gives the turn as an object
    // a view owns or connects to (see WorkspaceTurn), merging its document
    // part into document. workspaceTurn follows the same turn line by line:
    // after every line onReply gets the reply so far and, once the document
    // marker has come, onDocument the document part so far (for
    // WorkspaceStream::apply). A refusal is the turn's own text, a lost
    // connection the network's own error (Failure::Kind::System).
    WorkspaceTurn* startWorkspaceTurn(
        QString id, QString message, QString document, QObject* parent = nullptr);
    Outcome<void> workspaceTurn(QString id, QString message, std::function<void(QString)> onReply,
        std::function<void(QString)> onDocument);
};

} // namespace wexa
