#pragma once

#include "client/result.h"
#include "platform/web_sign_in.h"
#include "signin/provider_flow.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace wexa {

class Cancellation;
class WebSignIn;

// Sign in with Apple. Apple posts its answer to the service's web application,
// not to this client: the web sign-in ends at an address in the client's own
// "wexa" scheme carrying the request's state, and the client then claims from
// the service the identity token it holds for that state. The identity token
// and the raw nonce (Apple saw only its SHA-256) go to the identity service.
class AppleAuth : public ProviderFlow {
    Q_OBJECT

public:
    static inline const QString kProviderId = QStringLiteral("apple.com");
    static inline const QString kCallbackScheme = kAppCallbackScheme;

    struct Signed {
        QString idToken;
        QString nonce; // the raw nonce
        QString name; // may be empty
    };

    // Unavailable: the sign-in window could not be shown at all.
    enum class Failure { Cancelled, Refused, Lost, Unavailable };
    static QString describe(Failure failure);

    struct Config {
        QUrl authorizeEndpoint;
        QString servicesId; // sent as client_id
        QUrl callback; // the web application's "/api/auth/apple/callback"
        QUrl claim; // the web application's "/api/auth/apple/claim"
        int claimAttempts = 4;
        std::chrono::milliseconds claimPause { 400 };

        // The build's values and their environment overrides: WEXA_APPLE_AUTHORIZE_URL,
        // WEXA_APPLE_SERVICES_ID; the two web addresses follow WEXA_WEB.
        static Config fromEnvironment();
    };

    // The web sign-in is the application's embedded sign-in window, or a
    // stand-in in tests. Claims go through network.
    AppleAuth(
        std::unique_ptr<WebSignIn> web, NetworkSource network, Config config, QObject* parent = nullptr);
    ~AppleAuth() override;

    QCoro::Task<Result<Signed, Failure>> signIn();

    // The address of Apple's page for one sign-in.
    QUrl authorizeAddress(const QString& state, const QString& nonce) const;

private:
    struct Held {
        QString idToken;
        QString name;
    };
    QCoro::Task<std::optional<Held>> claim(QString state, std::shared_ptr<Cancellation> cancellation);

    Config m_config;
};

} // namespace wexa
