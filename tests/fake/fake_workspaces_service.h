#pragma once

#include "fake_server.h"

#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace wexa::fake {

// "/api/workspaces...": workspaces listed, opened, created, renamed, saved and
// deleted, and turns whose reply streams line by line with a short pause
// between lines. Turns take three forms in turn: an update of two sections, a
// whole new document, and "UNCHANGED"; the stored document follows each.
// With the demo data, each turn instead writes the next section of a plan
// (a table, a list, code) and the notes, at a reading pace.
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
    // Adds a workspace at the end of the list, with its stored messages.
    QString add(const QString& id, const QString& title, const QString& document,
        const QList<QPair<QString, QString>>& messages, const QString& createdAt,
        const std::optional<QString>& updatedAt);
    // No workspaces, no demo.
    void clear();
    void seedDemo();

    // What the client can change here, for the stand-in's state file, and
    // back: loading replaces it.
    QJsonObject saveState() const;
    void loadState(const QJsonObject& state);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
