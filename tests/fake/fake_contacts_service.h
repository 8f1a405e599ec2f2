#pragma once

#include "fake_server.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace wexa::fake {

// The contacts endpoints, in memory: "/api/contacts/schema" (the contact types
// and their fields) and "/api/contacts".
class FakeContactsService {
public:
    explicit FakeContactsService(FakeServer& server);

    // A type as the service sends it: "id", "name" and "fields".
    void addType(QJsonObject type);
    // A contact as the service sends it; the collections default to empty ones.
    void addContact(QJsonObject contact);
    // Adds a person with that name and address unless a contact already has
    // the address (in any case); says whether one was added.
    bool addPerson(const QString& name, const QString& email);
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
