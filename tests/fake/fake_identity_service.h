#pragma once

#include "fake_server.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace wexa::fake {

// The identity service's accounts and token endpoints, in memory, mounted on
// a FakeServer under a path prefix: "<prefix>/v1/accounts:signUp",
// "accounts:signInWithPassword", "accounts:signInWithIdp", "accounts:update"
// and "<prefix>/v1/token". Requests and replies have the real service's
// shapes, error bodies and codes, so the client can be pointed at either.
class FakeIdentityService {
public:
    FakeIdentityService(FakeServer& server, QString prefix, QString apiKey);
    ~FakeIdentityService();

    QString apiKey() const;

    void addAccount(const QString& email, const QString& password);
    // A refresh token for the account, as a sign-in would hand out; a test
    // may choose its text (to check how the client encodes it).
    QString issueRefreshToken(const QString& email, const QString& token = {});
    // Makes the token endpoint refuse every refresh token issued so far.
    void revokeRefreshTokens();
    // An identity token the provider (Apple or Google) issued, which
    // accounts:signInWithIdp then accepts once with that provider id and nonce.
    void acceptProviderToken(const QString& token, const QString& providerId,
        const std::optional<QString>& email, const std::optional<QString>& nonce);

    // The account email behind an identity token this service issued.
    std::optional<QString> emailForIdToken(const QString& idToken) const;
    QString displayName(const QString& email) const;
    // Refuses with 401 any request whose bearer token this service did not issue.
    FakeServer::Guard requireIdToken() const;

    // The accounts and the refresh tokens handed out, as JSON, for a program
    // that keeps them across restarts. Identity tokens are not kept: the
    // client asks for a fresh one with every request.
    QJsonObject saveState() const;
    // Replaces the accounts and refresh tokens with saved ones.
    void loadState(const QJsonObject& state);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
