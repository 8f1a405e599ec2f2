#pragma once

#include "fake_identity_service.h"
#include "fake_server.h"

#include <QString>

#include <memory>

namespace wexa::fake {

// The far ends of provider sign-in, mounted on a FakeServer:
//  - Apple's authorization page "/apple/auth/authorize", which shows who signs
//    in and form-posts Apple's answer (state, code, id_token, user) to the
//    redirect_uri it was given;
//  - the web application's side of Sign in with Apple under webPrefix:
//    "<web>/api/auth/apple/callback" takes that post, keeps the identity token
//    for the state and redirects the browser to "wexa://auth/apple?state=…";
//    "<web>/api/auth/apple/claim" hands the kept token out once;
//  - Google's authorization endpoint "/google/o/oauth2/v2/auth", which
//    redirects straight to a loopback redirect_uri with a code, and its token
//    endpoint "/google/token", which exchanges the code only for the PKCE
//    verifier whose S256 challenge came with it.
// Identity tokens it issues are registered with the identity service, so its
// provider sign-in accepts them: Google's at once; Apple's when the raw nonce
// whose SHA-256 Apple was sent comes with them, as the real service checks.
class FakeProviderService {
public:
    static inline const QString kAppleAuthorizePath = QStringLiteral("/apple/auth/authorize");
    static inline const QString kGoogleAuthorizePath = QStringLiteral("/google/o/oauth2/v2/auth");
    static inline const QString kGoogleTokenPath = QStringLiteral("/google/token");
    static inline const QString kAppleProviderId = QStringLiteral("apple.com");
    static inline const QString kGoogleProviderId = QStringLiteral("google.com");

    FakeProviderService(FakeServer& server, FakeIdentityService& identity, const QString& identityPrefix,
        const QString& webPrefix);
    ~FakeProviderService();

    QString appleCallbackPath() const;
    QString appleClaimPath() const;

    // Who signs in at each provider.
    void setAppleUser(const QString& email, const QString& firstName, const QString& lastName);
    void setGoogleUser(const QString& email);
    // Apple's page continues by itself as soon as it loads.
    void setAppleAutoContinue(bool on);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
