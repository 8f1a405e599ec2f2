#pragma once

#include "agent/pairing.h"
#include "client/identity_config.h"
#include "client/memory_keychain.h"
#include "client/session.h"
#include "fake_agent_service.h"
#include "fake_identity_service.h"
#include "fake_server.h"

#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>

namespace wexa::test {

// The service's stand-in for the agent's tests: the identity service under
// "/identity", the agent's endpoints, a signed-in session, the agent's own
// keychain, and a private data folder (so the agent's lists are the test's
// own). The service address is read once per process, so a test binary makes
// one of these before anything asks for it and keeps it to the end.
class AgentStandIn {
public:
    static inline const QString kEmail = QStringLiteral("ada@example.com");
    static inline const QString kApiKey = QStringLiteral("test-api-key");

    AgentStandIn()
    {
        qputenv("WEXA_API", server.baseUrl().toString().toUtf8());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        server.guard(
            QStringLiteral("/api/"), fake::FakeAgentService::exceptAgentPaths(identity.requireIdToken()));
        reset();
    }

    IdentityConfig identityConfig() const
    {
        const QUrl base = server.url(QStringLiteral("/identity"));
        return IdentityConfig { base, base, kApiKey, QUrl(QStringLiteral("https://site.test")) };
    }

    // Signed in afresh; no machines, intents, scripts, requests, lists or
    // stored machine credentials.
    void reset()
    {
        server.clearScripts();
        agents.reset();
        sessionKeychain.setRaw(Session::kRefreshAccount, identity.issueRefreshToken(kEmail).toUtf8());
        sessionKeychain.setRaw(Session::kEmailAccount, kEmail.toUtf8());
        agentKeychain.remove(Pairing::kAccount);
        agentKeychain.remove(Pairing::kIncomingAccount);
        QCoro::waitFor(session.restore());
        QDir(agentFolder()).removeRecursively();
        server.clearRequests();
    }

    QString agentFolder() const { return dataHome.path() + QStringLiteral("/Wexa Agent"); }

    QTemporaryDir dataHome;
    fake::FakeServer server;
    fake::FakeIdentityService identity { server, QStringLiteral("/identity"), kApiKey };
    fake::FakeAgentService agents { server, identity };
    MemoryKeychain sessionKeychain;
    MemoryKeychain agentKeychain;
    Session session { sessionKeychain, identityConfig() };
};

} // namespace wexa::test
