/*
 * Keeps a sign-in in the keychain and exchanges its refresh token for identity tokens. Both
 * signIn() calls post to the identity service and end in store(); idToken() reads the stored
 * refresh token back on each call and, when the service refuses it, has forgetIfStillStored()
 * clear it. The email, busy and problem values go through setters that signal only when the value
 * differs. Coroutines hold a QPointer to the session and check it after a wait before they touch
 * members, since the session may be destroyed while they are suspended.
 */
#include "client/session.h"

#include "client/client_log.h"
#include "client/keychain.h"
#include "client/owned_reply.h"
#include "client/token_refusal.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace wexa {

namespace {

constexpr int kIdentityTimeoutMs = 60'000;
// Five seconds longer than the transfer time-out (65 against 60), so that the network layer's own
// time-out normally ends a stalled reply first.
constexpr auto kIdentityWait = std::chrono::milliseconds(kIdentityTimeoutMs + 5'000);

const QString kUnreachable = QStringLiteral("Couldn't reach Wexa. Check your connection.");
const QString kProviderFailed = QStringLiteral("That didn't complete. Try again.");

// The fields of a sign-in reply; absent when a required one is missing or
// any of them has another type.
struct SignInReply {
    QString refreshToken;
    std::optional<QString> email;

    static std::optional<SignInReply> read(const QByteArray& body, bool emailRequired)
    {
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        const QJsonValue idToken = object.value(QStringLiteral("idToken"));
        const QJsonValue refreshToken = object.value(QStringLiteral("refreshToken"));
        const QJsonValue email = object.value(QStringLiteral("email"));
        // The idToken must be there although it is not kept: later requests get a fresh one from
        // the refresh token.
        if (!idToken.isString() || !refreshToken.isString())
            return std::nullopt;
        if (email.isString())
            return SignInReply { refreshToken.toString(), email.toString() };
        // With emailRequired false, a missing or null email is accepted as no email, while a
        // number or an object still rejects the whole reply.
        if (emailRequired || !(email.isUndefined() || email.isNull()))
            return std::nullopt;
        return SignInReply { refreshToken.toString(), std::nullopt };
    }
};

} // namespace

Session::Session(Keychain& keychain, IdentityConfig identity, QObject* parent)
    : QObject(parent)
    , m_keychain(keychain)
    , m_identity(std::move(identity))
{
}

QNetworkAccessManager& Session::network()
{
    // Made on the first call, so a session that sends nothing has no manager; later calls return
    // the same one.
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return *m_network;
}

QCoro::Task<> Session::restore()
{
    QPointer self(this);
    // Both lookups go out at once: start-up waits for them.
    auto readingRefresh = m_keychain.string(kRefreshAccount);
    auto readingEmail = m_keychain.string(kEmailAccount);
    const std::optional<QString> refreshToken = co_await std::move(readingRefresh);
    std::optional<QString> email = co_await std::move(readingEmail);
    if (!self)
        co_return;
    // An email found without a refresh token is a leftover, not a sign-in, so it is dropped.
    setEmail(refreshToken ? std::move(email) : std::nullopt);
}

QCoro::Task<Result<QString, TokenFailure>> Session::idToken()
{
    QPointer self(this);
    // Taken before the first wait, while the caller's own task is still the one running; the reply
    // is tied to it below.
    const std::shared_ptr<Cancellation> cancellation = Cancellation::current();
    const std::optional<QString> refreshToken = co_await m_keychain.string(kRefreshAccount);
    if (!self || !refreshToken)
        co_return fail(TokenFailure::NoSession);

    const QUrl address = m_identity.tokenUrl();
    // This returns before the keychain is changed, so a missing setting does not cost the user the
    // stored session.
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

    OwnedReply reply(network().post(request, body), cancellation);
    co_await qCoro(reply.get()).waitForFinished(kIdentityWait);
    if (!self || !reply)
        co_return fail(TokenFailure::Unreachable);
    if (reply.isTransportFailure())
        co_return fail(TokenFailure::Unreachable);

    const QByteArray replyBody = reply->readAll();
    const QJsonValue token = QJsonDocument::fromJson(replyBody).object().value(QStringLiteral("id_token"));
    // A token in the body is taken whatever the status; the status matters only for a reply
    // without one.
    if (token.isString())
        co_return token.toString();

    const int status = reply.httpStatus();
    if (!TokenRefusal::refusesSession(status, replyBody)) {
        // A rate limit, a wrong API key or a fault says nothing about the
        // session: it stays, and the request fails as if nobody answered.
        qCInfo(lcClient, "the identity service answered without a token (status %d)", status);
        co_return fail(TokenFailure::Unreachable);
    }
    qCInfo(lcClient, "the identity service refused the stored session (status %d); signing out", status);
    // The refused token goes along, to be compared with the one stored by now.
    co_await forgetIfStillStored(*refreshToken);
    co_return fail(TokenFailure::Refused);
}

// A sign-in may have stored a new session while the refused exchange was
// under way; that one stays.
QCoro::Task<> Session::forgetIfStillStored(QString refreshToken)
{
    QPointer self(this);
    // If token A was refused while a sign-in stored B, the keychain gives B, which differs from A,
    // and nothing is cleared. An item already removed also differs and ends here.
    if (co_await m_keychain.string(kRefreshAccount) != refreshToken || !self)
        co_return;
    // The refresh token goes first: if the session ends between the two steps, what remains is an
    // email alone, which restore() ignores.
    co_await m_keychain.set(std::nullopt, kRefreshAccount);
    if (!self)
        co_return;
    co_await m_keychain.set(std::nullopt, kEmailAccount);
    if (self)
        setEmail(std::nullopt);
}

QCoro::Task<bool> Session::signIn(QString email, QString password, bool creating)
{
    QPointer self(this);
    // Every later return with the session still alive has to set this back, or the session would
    // stay busy.
    setBusy(true);
    setProblem(std::nullopt);
    const QUrl address
        = m_identity.accountsUrl(creating ? QStringLiteral("signUp") : QStringLiteral("signInWithPassword"));
    if (!address.isValid()) {
        qCWarning(lcClient, "the identity service's accounts address or API key is not set");
        // The problem stays empty here: a missing setting goes to the log, and the caller just
        // gets false.
        setBusy(false);
        co_return false;
    }
    const QJsonObject body { { QStringLiteral("email"), email }, { QStringLiteral("password"), password },
        { QStringLiteral("returnSecureToken"), true } };
    OwnedReply reply(
        network().post(identityRequest(address), QJsonDocument(body).toJson(QJsonDocument::Compact)));
    co_await qCoro(reply.get()).waitForFinished(kIdentityWait);
    if (!self)
        co_return false;

    // No usable reply is kept apart from a refusal: the first asks the user to check the
    // connection, the second gets a sentence from readable().
    if (!reply || reply.isTransportFailure()) {
        setProblem(kUnreachable);
        setBusy(false);
        co_return false;
    }
    const QByteArray replyBody = reply->readAll();
    if (reply.httpStatus() != 200) {
        setProblem(readable(replyBody, creating));
        setBusy(false);
        co_return false;
    }
    const std::optional<SignInReply> signedIn = SignInReply::read(replyBody, true);
    // The email can be dereferenced because read() was told to require it. The result below says
    // whether the reply was readable, not whether the keychain kept it, since store() returns
    // nothing.
    if (signedIn)
        co_await store(signedIn->refreshToken, *signedIn->email);
    // store() waits on the keychain, so the session may be gone by now.
    if (self)
        setBusy(false);
    co_return signedIn.has_value();
}

QCoro::Task<bool> Session::signIn(QString idpToken, QString providerId, std::optional<QString> nonce)
{
    QPointer self(this);
    setBusy(true);
    setProblem(std::nullopt);
    const QUrl address = m_identity.accountsUrl(QStringLiteral("signInWithIdp"));
    if (!address.isValid()) {
        qCWarning(lcClient, "the identity service's accounts address or API key is not set");
        setBusy(false);
        co_return false;
    }
    // Encoded, so that a "&" or "=" in a token cannot add or replace a parameter.
    QByteArray form = "id_token=" + QUrl::toPercentEncoding(idpToken)
        + "&providerId=" + QUrl::toPercentEncoding(providerId);
    // Left out altogether when there is none, rather than sent as an empty parameter.
    if (nonce)
        form += "&nonce=" + QUrl::toPercentEncoding(*nonce);
    // The form travels as one string inside the JSON body. It is already percent-encoded ASCII (a
    // token "a&b" is a%26b), so Latin-1 loses nothing.
    const QJsonObject body { { QStringLiteral("postBody"), QString::fromLatin1(form) },
        { QStringLiteral("requestUri"), m_identity.requestUri.toString() },
        { QStringLiteral("returnSecureToken"), true } };
    OwnedReply reply(
        network().post(identityRequest(address), QJsonDocument(body).toJson(QJsonDocument::Compact)));
    co_await qCoro(reply.get()).waitForFinished(kIdentityWait);
    if (!self)
        co_return false;

    // Unlike the password sign-in, each of these failures gets the same sentence, whether the
    // network or the service caused it.
    if (!reply || reply.isTransportFailure() || reply.httpStatus() != 200) {
        setProblem(kProviderFailed);
        setBusy(false);
        co_return false;
    }
    const std::optional<SignInReply> signedIn = SignInReply::read(reply->readAll(), false);
    // A reply without an email still signs in: an empty string is stored, so m_email has a value
    // instead of being unset.
    if (signedIn)
        co_await store(signedIn->refreshToken, signedIn->email.value_or(QString()));
    if (self)
        setBusy(false);
    co_return signedIn.has_value();
}

// Best effort: without a name, a token or a valid address it returns quietly, and it does not
// report how the update went.
QCoro::Task<> Session::adoptName(QString name)
{
    if (name.isEmpty())
        co_return;
    QPointer self(this);
    const std::shared_ptr<Cancellation> cancellation = Cancellation::current();
    const auto token = co_await idToken();
    if (!self || !token)
        co_return;
    const QUrl address = m_identity.accountsUrl(QStringLiteral("update"));
    if (!address.isValid())
        co_return;
    // No new tokens are asked for, so the stored refresh token stays the one in use.
    const QJsonObject body { { QStringLiteral("idToken"), token.value() },
        { QStringLiteral("displayName"), name }, { QStringLiteral("returnSecureToken"), false } };
    OwnedReply reply(
        network().post(identityRequest(address), QJsonDocument(body).toJson(QJsonDocument::Compact)),
        cancellation);
    // The reply is a local of this coroutine, so the wait keeps it in existence while the request
    // runs.
    co_await qCoro(reply.get()).waitForFinished(kIdentityWait);
}

QString Session::readable(const QByteArray& body, bool creating)
{
    static const QString kNoMatch = QStringLiteral("That email and password don't match an account.");
    static const QString kWeak = QStringLiteral("That password isn't strong enough \u2014 eight characters "
                                                "with an upper, a lower, a number and a symbol.");
    static const QList<QPair<QByteArray, QString>> kMessages {
        { "EMAIL_EXISTS", QStringLiteral("That email already has a Wexa account \u2014 log in instead.") },
        { "INVALID_LOGIN_CREDENTIALS", kNoMatch },
        { "INVALID_PASSWORD", kNoMatch },
        { "EMAIL_NOT_FOUND", kNoMatch },
        { "PASSWORD_DOES_NOT_MEET_REQUIREMENTS", kWeak },
        { "WEAK_PASSWORD", kWeak },
        { "INVALID_EMAIL", QStringLiteral("That doesn't look like an email address.") },
        { "TOO_MANY_ATTEMPTS", QStringLiteral("Too many attempts. Try again in a few minutes.") },
    };
    // The raw bytes are searched instead of parsed, so a code with more text after it still
    // matches: "WEAK_PASSWORD : too short" gives kWeak. The first match in list order wins.
    for (const auto& [code, message] : kMessages) {
        if (body.contains(code))
            return message;
    }
    // A body with no known code, an empty one included, gets a general sentence for what was
    // attempted.
    return creating ? QStringLiteral("Couldn't create that account just now.")
                    : QStringLiteral("Couldn't sign in just now.");
}

QNetworkRequest Session::identityRequest(const QUrl& address) const
{
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(kIdentityTimeoutMs);
    // Passwords and tokens travel in these bodies: never re-sent to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

// The refresh token first: a stored email alone must not look signed in.
QCoro::Task<> Session::store(QString refreshToken, QString email)
{
    QPointer self(this);
    co_await m_keychain.set(refreshToken, kRefreshAccount);
    if (!self)
        co_return;
    co_await m_keychain.set(email, kEmailAccount);
    if (self)
        setEmail(email);
}

void Session::setEmail(std::optional<QString> email)
{
    // Absent and empty are different values here: going from no email to "" counts as a change and
    // signals.
    if (m_email == email)
        return;
    // Stored before the signal, so that a directly connected slot reads the new value.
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
    // signIn() clears the problem before it starts, so failing twice with the same sentence still
    // signals each time: text to none, then none to text.
    if (m_problem == problem)
        return;
    m_problem = std::move(problem);
    Q_EMIT problemChanged();
}

} // namespace wexa
