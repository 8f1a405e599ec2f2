#pragma once

#include "fake_server.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace wexa::fake {

// The lists endpoints, in memory: "/api/lists" (read everything, create a
// list), "/api/lists/item" (add, tick off), "/api/lists/item/reorder" and
// "/api/lists/reorder". Every change is kept.
class FakeListsService {
public:
    explicit FakeListsService(FakeServer& server);

    // Gives the new list's id: the one asked for, or a made one.
    QString addList(const QString& name, const QString& kind, bool system = false, const QString& id = {});
    // An item as the service sends it, without "id" (which is made); "done"
    // defaults to false. Gives its id.
    QString addItem(QJsonObject item);
    void seedDemo();
    // Forgets every list and item.
    void clear();

    QJsonArray lists() const; // by their order
    QJsonArray items() const; // in their order

    // What the client can change here, for the stand-in's state file, and
    // back: loading replaces it.
    QJsonObject saveState() const;
    void loadState(const QJsonObject& state);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
