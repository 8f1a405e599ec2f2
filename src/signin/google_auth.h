#pragma once

#include "client/result.h"
#include "signin/provider_flow.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace wexa {

class Cancellation;
class WebSignIn;

// Google sign-in: the OAuth 2.0 authorization-code flow for an installed
// application with PKCE (S256), in the desktop's browser with a loopback
// redirect, and the exchange of the code at Google's token endpoint. No client
// secret is used. The identity token goes to the identity service.
class GoogleAuth : public ProviderFlow {
    Q_OBJECT

public:
    static inline const QString kProviderId = QStringLiteral("google.com");

    struct Signed {
        QString idToken;
        std::optional<QString> refreshToken;
        std::optional<QString> email; // the identity token's "email" claim, when it can be read
    };

    struct Failure {
        enum class Kind {
            Exchange, // the token endpoint refused; detail is its reply body
            Cancelled, // the person cancelled the web sign-in
            NoCode, // the web sign-in ended without an authorization code
            WebSignIn, // the web sign-in could not run
            Transport, // the exchange got no reply
            Decoding, // the token reply did not decode
        };
        Kind kind;
        QString detail;
    };

    struct Config {
        QUrl authorizeEndpoint;
        QUrl tokenEndpoint;
        QString clientId;

        // The build's values and their environment overrides: WEXA_GOOGLE_AUTHORIZE_URL,
        // WEXA_GOOGLE_TOKEN_URL, WEXA_GOOGLE_CLIENT_ID.
        static Config fromEnvironment();
    };

    GoogleAuth(
        std::unique_ptr<WebSignIn> web, NetworkSource network, Config config, QObject* parent = nullptr);
    ~GoogleAuth() override;

    QCoro::Task<Result<Signed, Failure>> signIn();

    // The scopes asked for: the identity, sending mail, the calendar.
    static QStringList scopes();
    // The PKCE challenge of a verifier: base64url of its SHA-256, unpadded.
    static QString challengeFor(const QString& verifier);
    // The "email" claim of an identity token's payload, read without checking
    // the signature (the identity service checks the token).
    static std::optional<QString> emailFrom(const QString& idToken);

    QUrl authorizeAddress(const QString& challenge, const QUrl& redirect) const;

Q_SIGNALS:
    // The browser could not be opened: the person can open this address in
    // any browser on this computer, while the sign-in goes on waiting. With
    // nobody connected, such a sign-in fails at once instead.
    void pageNotOpened(const QUrl& page);

private:
    QCoro::Task<Result<Signed, Failure>> exchange(
        QString code, QString verifier, QUrl redirect, std::shared_ptr<Cancellation> cancellation);

    Config m_config;
};

} // namespace wexa
