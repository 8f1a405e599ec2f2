#pragma once

#include "service_client.h"
#include "workspace_full.h"
#include "workspace_lite.h"

#include <functional>
#include <optional>

namespace wexa {

// Workspaces. A turn streams the reply: after every line onReply gets the
// reply so far and, once the document marker has come, onDocument the
// document part so far (for WorkspaceStream::apply). Both run on the calling
// thread. A refusal is the turn's own text, a lost connection the network's
// own error (Failure::Kind::System).
class WorkspacesClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

    Outcome<QList<WorkspaceLite>> workspaces();
    Outcome<WorkspaceFull> workspace(QString id);
    Outcome<std::optional<QString>> newWorkspace(QString title); // the new workspace's id
    Outcome<void> deleteWorkspace(QString id);
    Outcome<void> saveWorkspaceDocument(QString id, QString document);
    Outcome<void> renameWorkspace(QString id, QString title);
    Outcome<void> workspaceTurn(QString id, QString message, std::function<void(QString)> onReply,
        std::function<void(QString)> onDocument);
};

} // namespace wexa
