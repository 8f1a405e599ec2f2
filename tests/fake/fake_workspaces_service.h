#pragma once

#include "fake_server.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace wexa::fake {

// "/api/workspaces...": workspaces listed, opened, created, renamed, saved and
// deleted, and turns whose reply streams line by line with a short pause
// between lines. Turns take three forms in turn: an update of two sections, a
// whole new document, and "UNCHANGED"; the stored document follows each.
// A workspace id is one path segment, percent-encoded.
class FakeWorkspacesService {
public:
    struct Workspace {
        QString id;
        QString title;
        QString document;
        int messages = 0;
    };

    explicit FakeWorkspacesService(FakeServer& server);

    void setLinePause(std::chrono::milliseconds pause);
    // Adds a workspace with this id and gives it back.
    QString add(const QString& id, const QString& title, const QString& document);
    std::optional<Workspace> find(const QString& id) const;
    void seedDemo();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
