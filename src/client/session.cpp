#include "session.h"

#include "client_log.h"
#include "keychain.h"
#include "owned_reply.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace wexa {

namespace {
    constexpr int kIdentityTimeoutMs = 60'000;
} // namespace

Session::Session(Keychain& keychain, IdentityConfig identity, QObject* parent)
    : QObject(parent)
    , m_keychain(keychain)
    , m_identity(std::move(identity))
{
}

QCoro::Task<> Session::restore()
{
    QPointer self(this);
    const std::optional<QString> refreshToken = co_await m_keychain.string(kRefreshAccount);
    std::optional<QString> email = co_await m_keychain.string(kEmailAccount);
    if (!self)
        co_return;
    setEmail(refreshToken ? std::move(email) : std::nullopt);
}

QCoro::Task<Result<QString, TokenFailure>> Session::idToken()
{
    QPointer self(this);
    const std::optional<QString> refreshToken = co_await m_keychain.string(kRefreshAccount);
    if (!self || !refreshToken)
        co_return fail(TokenFailure::NoSession);

    const QUrl address = m_identity.tokenUrl();
    if (!address.isValid()) {
        qCWarning(lcClient, "the identity service's token address or API key is not set");
        co_return fail(TokenFailure::Refused);
    }
    QNetworkRequest request(address);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kIdentityTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Form-encoded, so that a "+" or "&" in the token cannot change the request.
    const QByteArray body
        = "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(*refreshToken);

    OwnedReply reply(m_network.post(request, body));
    co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(kIdentityTimeoutMs + 5'000));
    if (!self || !reply)
        co_return fail(TokenFailure::Unreachable);
    if (reply.isTransportFailure())
        co_return fail(TokenFailure::Unreachable);

    const QJsonValue token
        = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("id_token"));
    if (token.isString())
        co_return token.toString();

    const int status = reply.httpStatus();
    if (status >= 400 && status < 500) {
        qCInfo(lcClient, "the identity service refused the stored session (status %d); signing out", status);
        co_await forgetIfStillStored(*refreshToken);
    }
    co_return fail(TokenFailure::Refused);
}

// A sign-in may have stored a new session while the refused exchange was
// under way; that one stays.
QCoro::Task<> Session::forgetIfStillStored(QString refreshToken)
{
    QPointer self(this);
    if (co_await m_keychain.string(kRefreshAccount) != refreshToken || !self)
        co_return;
    co_await m_keychain.set(std::nullopt, kRefreshAccount);
    co_await m_keychain.set(std::nullopt, kEmailAccount);
    if (self)
        setEmail(std::nullopt);
}

void Session::setEmail(std::optional<QString> email)
{
    if (m_email == email)
        return;
    m_email = std::move(email);
    Q_EMIT emailChanged();
}

void Session::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void Session::setProblem(std::optional<QString> problem)
{
    if (m_problem == problem)
        return;
    m_problem = std::move(problem);
    Q_EMIT problemChanged();
}

} // namespace wexa
