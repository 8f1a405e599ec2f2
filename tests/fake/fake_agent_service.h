#pragma once

#include "fake_server.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>

namespace wexa::fake {

class FakeIdentityService;

// The machine agent's side of the service, in memory:
//   "/api/machines"       registers a computer for the signed-in user (an
//                         identity token this process issued) and answers a
//                         pairing code;
//   "/api/agent/pair"     turns a code (single use, ten minutes) into machine
//                         credentials;
//   "/api/agent/next"     hands out the queued intents in order, one per poll;
//   "/api/agent/complete" records each outcome.
// The agent's requests must carry a machine key this service issued (401
// otherwise, and for a key revoked since) and that key's machine id.
//
// For the program and end-to-end tests, which cannot call into it, it also
// serves a control surface on "/stand-in/agent/": POST "intents" queues the
// JSON body as an intent, POST "browse" queues a browser intent for {"url",
// "action"}, POST "codes" issues a code for {"name"}, GET "completions" lists
// the outcomes.
class FakeAgentService {
public:
    struct Machine {
        QString id;
        QString name;
        QString apiKey;
        QString platform;
        QString agentVersion;
    };
    struct Completion {
        QString machineId;
        QJsonObject body; // as posted: intentId, ok, artifact, error
    };

    static inline const QString kDemoCode = QStringLiteral("DEMO-2468");

    FakeAgentService(FakeServer& server, const FakeIdentityService& identity);
    ~FakeAgentService();

    // A guard for the signed-in user's "/api/" requests that leaves the
    // agent's requests, which carry a machine key instead, to this service.
    static FakeServer::Guard exceptAgentPaths(FakeServer::Guard guard);

    // A pairing code for a computer of this name, as "/api/machines" would
    // answer. Without expiry when lasting is true (the demo's code).
    QString issueCode(const QString& machineName, bool lasting = false);
    // A machine paired already, as a pairing would have made it.
    Machine addMachine(const QString& name);
    void addCode(const QString& code, const QString& machineName, bool lasting = false);
    // Queued as given, so a test can hand out intents that do not decode.
    void enqueue(const QJsonValue& intent);
    int queued() const;
    QList<Completion> completions() const;
    QList<Machine> machines() const;
    // Every key issued so far is refused from now on.
    void revokeKeys();
    // Forgets machines, codes, intents and completions.
    void reset();
    // The demo's pairing code, kDemoCode, which does not expire. Intents are
    // queued by hand: POST a JSON intent to "/stand-in/agent/intents".
    void seedDemo();

    // The paired machines and their keys, the queued intents and the
    // completions, as JSON, for a program that keeps them across restarts.
    // Pairing codes are not kept: they last minutes.
    QJsonObject saveState() const;
    // Replaces the machines, intents and completions with saved ones.
    void loadState(const QJsonObject& state);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
