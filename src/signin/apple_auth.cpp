#include "signin/apple_auth.h"

#include "client/owned_reply.h"
#include "client/service_address.h"
#include "client/wexa_mac_config.h"
#include "platform/secure_random.h"
#include "platform/web_sign_in.h"
#include "signin/provider_text.h"

#include <wexa/build_settings.h>

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

namespace wexa {

namespace {

Q_LOGGING_CATEGORY(lcApple, "wexa.signin.apple")

constexpr int kClaimTimeoutMs = 60'000;

QString sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString AppleAuth::describe(Failure failure)
{
    switch (failure) {
    case Failure::Cancelled:
        return QStringLiteral("Cancelled.");
    case Failure::Refused:
        return QStringLiteral("Apple didn't complete that sign-in.");
    case Failure::Lost:
        return QStringLiteral("That sign-in didn't come back. Try again.");
    case Failure::Unavailable:
        return QStringLiteral("The Apple sign-in window couldn't open. Try again, or use another way in.");
    }
    return {};
}

AppleAuth::Config AppleAuth::Config::fromEnvironment()
{
    Config config;
    config.authorizeEndpoint = ServiceAddress::fromEnvironment("WEXA_APPLE_AUTHORIZE_URL")
                                   .value_or(QUrl(QString::fromUtf8(build::kAppleAuthorizeUrl)));
    config.servicesId = ServiceAddress::setting("WEXA_APPLE_SERVICES_ID", build::kAppleServicesId);
    config.callback = ServiceAddress::join(WexaMacConfig::web(), QStringLiteral("/api/auth/apple/callback"));
    config.claim = ServiceAddress::join(WexaMacConfig::web(), QStringLiteral("/api/auth/apple/claim"));
    return config;
}

AppleAuth::AppleAuth(std::unique_ptr<WebSignIn> web, NetworkSource network, Config config, QObject* parent)
    : ProviderFlow(std::move(web), std::move(network), parent)
    , m_config(std::move(config))
{
}

AppleAuth::~AppleAuth() = default;

QUrl AppleAuth::authorizeAddress(const QString& state, const QString& nonce) const
{
    QUrl address = m_config.authorizeEndpoint;
    address.setQuery(QString::fromLatin1(provider_text::query({
                         { QStringLiteral("client_id"), m_config.servicesId },
                         { QStringLiteral("redirect_uri"), m_config.callback.toString(QUrl::FullyEncoded) },
                         { QStringLiteral("response_type"), QStringLiteral("code id_token") },
                         { QStringLiteral("scope"), QStringLiteral("name email") },
                         { QStringLiteral("response_mode"), QStringLiteral("form_post") },
                         { QStringLiteral("state"), state },
                         { QStringLiteral("nonce"), nonce },
                     })),
        QUrl::StrictMode);
    return address;
}

QCoro::Task<Result<AppleAuth::Signed, AppleAuth::Failure>> AppleAuth::signIn()
{
    QPointer self(this);
    // The claims go out after the web sign-in: they belong to whoever asked.
    const std::shared_ptr<Cancellation> cancellation = Cancellation::current();
    const std::optional<QString> nonce = provider_text::randomText(m_random, 64);
    const std::optional<QString> state = provider_text::randomText(m_random, 48);
    if (!nonce || !state) {
        qCWarning(lcApple, "the secure random source failed; Sign in with Apple stopped");
        co_return fail(Failure::Refused);
    }
    if (m_config.servicesId.isEmpty() || !m_config.authorizeEndpoint.isValid()) {
        qCWarning(lcApple, "Apple's services identifier (WEXA_APPLE_SERVICES_ID) is not set");
        co_return fail(Failure::Refused);
    }
    // Apple sees only the nonce's digest; the raw nonce goes to the identity service.
    const QUrl page = authorizeAddress(*state, sha256Hex(*nonce));
    // Named, not a temporary inside the co_await: GCC 12 may destroy such
    // temporaries twice.
    const WebSignIn::PageFor pageFor = [page](const QUrl&) { return page; };
    const WebSignInEnd end = co_await m_web->run(pageFor);
    if (!self)
        co_return fail(Failure::Cancelled);
    if (!end.callback && end.error == WebSignInEnd::Error::Failed)
        co_return fail(Failure::Unavailable);
    if (!end.callback)
        co_return fail(end.error ? Failure::Cancelled : Failure::Refused);

    const QList<QPair<QString, QString>> items = QUrlQuery(*end.callback).queryItems(QUrl::FullyDecoded);
    std::optional<QString> returnedState;
    for (const auto& [name, value] : items) {
        if (name == QLatin1String("error"))
            co_return fail(Failure::Refused);
        if (name == QLatin1String("state") && !returnedState)
            returnedState = value;
    }
    if (!returnedState || returnedState->isEmpty() || *returnedState != *state)
        co_return fail(Failure::Refused);

    const std::optional<Held> held = co_await claim(*state, cancellation);
    if (!held)
        co_return fail(Failure::Lost);
    co_return Signed { held->idToken, *nonce, held->name };
}

// The service holds Apple's answer for the state once Apple's form post has
// reached it, which may be a moment after the web sign-in ended: a few tries.
QCoro::Task<std::optional<AppleAuth::Held>> AppleAuth::claim(
    QString state, std::shared_ptr<Cancellation> cancellation)
{
    QPointer self(this);
    QNetworkRequest request(m_config.claim);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(kClaimTimeoutMs);
    const QByteArray body
        = QJsonDocument(QJsonObject { { QStringLiteral("state"), state } }).toJson(QJsonDocument::Compact);
    const int attempts = m_config.claimAttempts;
    const auto pause = m_config.claimPause;

    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (cancellation && cancellation->cancelled())
            co_return std::nullopt;
        OwnedReply reply(m_network.get().post(request, body), cancellation);
        co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(kClaimTimeoutMs + 5'000));
        if (!self)
            co_return std::nullopt;
        if (reply && !reply.isTransportFailure() && reply.httpStatus() == 200) {
            const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
            const QJsonValue idToken = object.value(QStringLiteral("idToken"));
            const QJsonValue name = object.value(QStringLiteral("name"));
            if (idToken.isString() && name.isString())
                co_return Held { idToken.toString(), name.toString() };
        }
        if (attempt < attempts) {
            // Precise: a coarse timer may end a pause early.
            QTimer timer;
            timer.setSingleShot(true);
            timer.setTimerType(Qt::PreciseTimer);
            timer.start(pause);
            co_await qCoro(&timer).waitForTimeout();
            if (!self)
                co_return std::nullopt;
        }
    }
    co_return std::nullopt;
}

} // namespace wexa
