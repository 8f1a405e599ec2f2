#pragma once

#include "client/identity_config.h"
#include "client/memory_keychain.h"
#include "client/session.h"
#include "fake_identity_service.h"
#include "fake_server.h"
#include "wait_for.h"

namespace wexa::test {

// A stand-in server playing the identity service under "/identity" and the
// Wexa service under "/api/", with a session signed in to it. The service
// address is read once per process, so a test binary makes one of these
// before anything asks for it and keeps it to the end.
class SignedInService {
public:
    static inline const QString kEmail = QStringLiteral("ada@example.com");
    static inline const QString kApiKey = QStringLiteral("test-api-key");

    SignedInService()
    {
        qputenv("WEXA_API", server.baseUrl().toString().toUtf8());
        server.guard(QStringLiteral("/api/"), identity.requireIdToken());
        reset();
    }

    IdentityConfig identityConfig() const
    {
        const QUrl base = server.url(QStringLiteral("/identity"));
        return IdentityConfig { base, base, kApiKey, QUrl(QStringLiteral("https://site.test")) };
    }

    // Signed in afresh, nothing scripted, nothing recorded.
    void reset()
    {
        server.clearScripts();
        keychain.setRaw(Session::kRefreshAccount, identity.issueRefreshToken(kEmail).toUtf8());
        keychain.setRaw(Session::kEmailAccount, kEmail.toUtf8());
        QCoro::waitFor(session.restore());
        server.clearRequests();
    }

    // Answers every request with this method and path with a JSON body.
    void answer(const QByteArray& method, const QString& path, const QByteArray& body, int status = 200)
    {
        server.script(method, path, fake::FakeReply::text(status, body, "application/json"));
    }

    // The requests that reached the Wexa service (not the identity service).
    QList<fake::FakeRequest> serviceRequests() const
    {
        QList<fake::FakeRequest> requests;
        for (const auto& request : server.requests()) {
            if (request.path.startsWith(QLatin1String("/api/")))
                requests.append(request);
        }
        return requests;
    }
    int tokenRequests() const { return int(server.requestsTo(QStringLiteral("/identity/v1/token")).size()); }

    fake::FakeServer server;
    fake::FakeIdentityService identity { server, QStringLiteral("/identity"), kApiKey };
    MemoryKeychain keychain;
    Session session { keychain, identityConfig() };
};

} // namespace wexa::test
