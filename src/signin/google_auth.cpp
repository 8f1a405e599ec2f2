#include "signin/google_auth.h"

#include "client/owned_reply.h"
#include "client/service_address.h"
#include "platform/secure_random.h"
#include "platform/web_sign_in.h"
#include "signin/provider_text.h"

#include <wexa/build_settings.h>

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStringDecoder>
#include <QUrlQuery>

namespace wexa {

namespace {

Q_LOGGING_CATEGORY(lcGoogle, "wexa.signin.google")

constexpr int kExchangeTimeoutMs = 60'000;

GoogleAuth::Failure failure(GoogleAuth::Failure::Kind kind, QString detail = {})
{
    return { kind, std::move(detail) };
}

} // namespace

GoogleAuth::Config GoogleAuth::Config::fromEnvironment()
{
    Config config;
    config.authorizeEndpoint = ServiceAddress::fromEnvironment("WEXA_GOOGLE_AUTHORIZE_URL")
                                   .value_or(QUrl(QString::fromUtf8(build::kGoogleAuthorizeUrl)));
    config.tokenEndpoint = ServiceAddress::fromEnvironment("WEXA_GOOGLE_TOKEN_URL")
                               .value_or(QUrl(QString::fromUtf8(build::kGoogleTokenUrl)));
    config.clientId = ServiceAddress::setting("WEXA_GOOGLE_CLIENT_ID", build::kGoogleClientId);
    return config;
}

GoogleAuth::GoogleAuth(std::unique_ptr<WebSignIn> web, NetworkSource network, Config config, QObject* parent)
    : ProviderFlow(std::move(web), std::move(network), parent)
    , m_config(std::move(config))
{
    if (m_web) {
        m_web->setPageNotOpened([this](const QUrl& page) {
            if (!isSignalConnected(QMetaMethod::fromSignal(&GoogleAuth::pageNotOpened)))
                return false;
            Q_EMIT pageNotOpened(page);
            return true;
        });
    }
}

GoogleAuth::~GoogleAuth() = default;

QStringList GoogleAuth::scopes()
{
    static const QStringList list {
        QStringLiteral("openid"),
        QStringLiteral("email"),
        QStringLiteral("profile"),
        QStringLiteral("https://www.googleapis.com/auth/gmail.send"),
        QStringLiteral("https://www.googleapis.com/auth/calendar.events"),
        QStringLiteral("https://www.googleapis.com/auth/calendar.readonly"),
    };
    return list;
}

QString GoogleAuth::challengeFor(const QString& verifier)
{
    return provider_text::base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

std::optional<QString> GoogleAuth::emailFrom(const QString& idToken)
{
    const QStringList pieces = idToken.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    QString payload = pieces.at(1);
    payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    while (payload.size() % 4 != 0)
        payload.append(QLatin1Char('='));
    const auto decoded
        = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QJsonValue email = QJsonDocument::fromJson(*decoded).object().value(QStringLiteral("email"));
    if (!email.isString())
        return std::nullopt;
    return email.toString();
}

QUrl GoogleAuth::authorizeAddress(const QString& challenge, const QUrl& redirect) const
{
    QUrl address = m_config.authorizeEndpoint;
    address.setQuery(QString::fromLatin1(provider_text::query({
                         { QStringLiteral("client_id"), m_config.clientId },
                         { QStringLiteral("redirect_uri"), redirect.toString(QUrl::FullyEncoded) },
                         { QStringLiteral("response_type"), QStringLiteral("code") },
                         { QStringLiteral("scope"), scopes().join(QLatin1Char(' ')) },
                         { QStringLiteral("code_challenge"), challenge },
                         { QStringLiteral("code_challenge_method"), QStringLiteral("S256") },
                         { QStringLiteral("access_type"), QStringLiteral("offline") },
                         { QStringLiteral("prompt"), QStringLiteral("consent") },
                     })),
        QUrl::StrictMode);
    return address;
}

QCoro::Task<Result<GoogleAuth::Signed, GoogleAuth::Failure>> GoogleAuth::signIn()
{
    QPointer self(this);
    // The exchange goes out after the web sign-in: it belongs to whoever asked.
    const std::shared_ptr<Cancellation> cancellation = Cancellation::current();
    const std::optional<QString> verifier = provider_text::randomText(m_random, 64);
    if (!verifier) {
        qCWarning(lcGoogle, "the secure random source failed; Google sign-in stopped");
        co_return fail(failure(Failure::Kind::WebSignIn, QStringLiteral("no secure random bytes")));
    }
    if (m_config.clientId.isEmpty()) {
        qCWarning(lcGoogle, "Google's client id (WEXA_GOOGLE_CLIENT_ID) is not set");
        co_return fail(failure(Failure::Kind::WebSignIn, QStringLiteral("no client id")));
    }
    const QString challenge = challengeFor(*verifier);
    auto redirect = std::make_shared<QUrl>();
    // Named, not a temporary inside the co_await: GCC 12 may destroy such
    // temporaries twice.
    const WebSignIn::PageFor pageFor = [this, challenge, redirect](const QUrl& returnAddress) {
        *redirect = returnAddress;
        return authorizeAddress(challenge, returnAddress);
    };
    const WebSignInEnd end = co_await m_web->run(pageFor);
    if (!self)
        co_return fail(failure(Failure::Kind::Cancelled));
    if (end.error) {
        co_return fail(failure(end.error == WebSignInEnd::Error::Cancelled ? Failure::Kind::Cancelled
                                                                           : Failure::Kind::WebSignIn));
    }
    if (!end.callback)
        co_return fail(failure(Failure::Kind::NoCode));
    const QList<QPair<QString, QString>> items = QUrlQuery(*end.callback).queryItems(QUrl::FullyDecoded);
    const auto code = std::find_if(
        items.begin(), items.end(), [](const auto& item) { return item.first == QLatin1String("code"); });
    if (code == items.end() || code->second.isEmpty())
        co_return fail(failure(Failure::Kind::NoCode));
    co_return co_await exchange(code->second, *verifier, *redirect, cancellation);
}

QCoro::Task<Result<GoogleAuth::Signed, GoogleAuth::Failure>> GoogleAuth::exchange(
    QString code, QString verifier, QUrl redirect, std::shared_ptr<Cancellation> cancellation)
{
    QNetworkRequest request(m_config.tokenEndpoint);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kExchangeTimeoutMs);
    const QByteArray body = provider_text::query({
        { QStringLiteral("code"), code },
        { QStringLiteral("client_id"), m_config.clientId },
        { QStringLiteral("redirect_uri"), redirect.toString(QUrl::FullyEncoded) },
        { QStringLiteral("grant_type"), QStringLiteral("authorization_code") },
        { QStringLiteral("code_verifier"), verifier },
    });
    OwnedReply reply(m_network.get().post(request, body), cancellation);
    co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(kExchangeTimeoutMs + 5'000));
    if (!reply || reply.isTransportFailure()) {
        co_return fail(failure(Failure::Kind::Transport,
            reply ? reply->errorString() : QStringLiteral("the exchange was abandoned")));
    }
    const QByteArray replyBody = reply->readAll();
    if (reply.httpStatus() != 200) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(replyBody);
        co_return fail(failure(
            Failure::Kind::Exchange, utf8.hasError() ? QStringLiteral("token exchange failed") : text));
    }
    const QJsonDocument document = QJsonDocument::fromJson(replyBody);
    const QJsonValue idToken = document.object().value(QStringLiteral("id_token"));
    const QJsonValue refreshToken = document.object().value(QStringLiteral("refresh_token"));
    if (!document.isObject() || !idToken.isString()
        || !(refreshToken.isString() || refreshToken.isNull() || refreshToken.isUndefined()))
        co_return fail(failure(Failure::Kind::Decoding, QStringLiteral("the token reply did not decode")));
    co_return Signed { idToken.toString(),
        refreshToken.isString() ? std::optional(refreshToken.toString()) : std::nullopt,
        emailFrom(idToken.toString()) };
}

} // namespace wexa
