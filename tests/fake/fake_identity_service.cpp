/*
 * Answers sign-up, password sign-in, provider sign-in, profile update and token refresh requests
 * from maps held in one State object. Each route checks the API key first and then calls a State
 * method, which validates its input, takes the mutex and replies. The sign-in methods meet in
 * session(), which ties a fresh identity token and refresh token to the account's email; through
 * those two maps later requests find their account again. Provider sign-in works just for tokens
 * registered beforehand with acceptProviderToken(). The setup and query methods lock the same
 * mutex, so calls to them may overlap with requests.
 */
#include "fake_identity_service.h"

#include <QJsonArray>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QUrlQuery>

#include <mutex>

namespace wexa::fake {

namespace {

// The localId is the id that replies carry. An account made from a provider token without an email
// holds a composed key in its email field, see signInWithIdp().
struct Account {
    QString localId;
    QString email;
    QString password; // empty for provider accounts
    QString displayName;
};

// What a sign-in has to present along with the token, and whose account it opens. An unset nonce
// means the request must not send one.
struct ProviderToken {
    QString providerId;
    std::optional<QString> email;
    std::optional<QString> nonce;
};

QString randomText(const char* prefix)
{
    // The 24 bytes are filled as six quint32 values and encode to exactly 32 base64 characters, so
    // no "=" padding appears. Keep the size a multiple of four: the division would otherwise leave
    // the last bytes uninitialized.
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(prefix) + QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

// The code appears twice in the body, as the error's message and in its one detail entry, and the
// status is repeated there as a number. A missing API key is the one case here that replaces the
// default 400.
FakeReply identityError(const QString& code, int status = 400)
{
    const QJsonObject detail { { QStringLiteral("message"), code },
        { QStringLiteral("domain"), QStringLiteral("global") },
        { QStringLiteral("reason"), QStringLiteral("invalid") } };
    const QJsonObject error { { QStringLiteral("code"), status }, { QStringLiteral("message"), code },
        { QStringLiteral("errors"), QJsonArray { detail } } };
    return FakeReply::json(status, QJsonObject { { QStringLiteral("error"), error } });
}

bool looksLikeEmail(const QString& email)
{
    // Needs at least one character on each side of the first "@" and no space: "a@b" passes, while
    // "@b" and "a@" fail.
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return at > 0 && at < email.size() - 1 && !email.contains(QLatin1Char(' '));
}

} // namespace

// The route handlers and the service object share this. The key is set before the routes are
// mounted and stays the same afterwards, so it is read without the mutex that guards the maps.
struct FakeIdentityService::State {
    QString apiKey;
    mutable std::mutex mutex;
    QMap<QString, Account> accountsByEmail;
    // Several tokens may lead to one email, since each sign-in adds its own and leaves the earlier
    // ones in place.
    QMap<QString, QString> emailByRefreshToken;
    QMap<QString, QString> emailByIdToken;
    QSet<QString> revokedRefreshTokens;
    QMap<QString, ProviderToken> providerTokens;
    int nextId = 1;

    // Callers hold the mutex.
    Account& account(const QString& email, const QString& password)
    {
        // The password counts only when the account is created; an existing account comes back
        // unchanged. That lets signInWithIdp() and issueRefreshToken() pass an empty one without
        // wiping a password already set. The first account made gets "uid1".
        auto it = accountsByEmail.find(email);
        if (it == accountsByEmail.end())
            it = accountsByEmail.insert(
                email, Account { QStringLiteral("uid%1").arg(nextId++), email, password, {} });
        return *it;
    }

    // Records both tokens before replying, so they work as soon as the client has them. It changes
    // the maps without locking: callers must already hold the mutex, which is not recursive. The
    // lifetime of 3600 is only reported; nothing here makes an identity token expire.
    QJsonObject session(const Account& account)
    {
        const QString idToken = randomText("fid.");
        const QString refreshToken = randomText("frt.");
        emailByIdToken.insert(idToken, account.email);
        emailByRefreshToken.insert(refreshToken, account.email);
        return QJsonObject { { QStringLiteral("localId"), account.localId },
            { QStringLiteral("idToken"), idToken }, { QStringLiteral("refreshToken"), refreshToken },
            { QStringLiteral("expiresIn"), QStringLiteral("3600") } };
    }

    // Gives the refusal to send, or nothing if the request may go on. It runs before the endpoint
    // method and outside the mutex.
    std::optional<FakeReply> refuseKey(const FakeRequest& request) const
    {
        if (!request.hasQueryItem(QStringLiteral("key")))
            return identityError(QStringLiteral("The request is missing a valid API key."), 403);
        if (request.queryValue(QStringLiteral("key")) != apiKey)
            return identityError(QStringLiteral("API key not valid. Please pass a valid API key."));
        return std::nullopt;
    }

    FakeReply signUp(const FakeRequest& request)
    {
        const QJsonObject body = request.json();
        const QString email = body.value(QStringLiteral("email")).toString();
        const QString password = body.value(QStringLiteral("password")).toString();
        std::lock_guard lock(mutex);
        // The first failing check decides the code, so an invalid email is reported even if the
        // password is missing too. A password of five characters is refused as weak, one of six
        // passes.
        if (!looksLikeEmail(email))
            return identityError(QStringLiteral("INVALID_EMAIL"));
        if (password.isEmpty())
            return identityError(QStringLiteral("MISSING_PASSWORD"));
        if (password.size() < 6)
            return identityError(QStringLiteral("WEAK_PASSWORD : Password should be at least 6 characters"));
        if (accountsByEmail.contains(email))
            return identityError(QStringLiteral("EMAIL_EXISTS"));
        // The check above has ruled out an existing account, so account() creates one here and
        // stores the password.
        QJsonObject reply = session(account(email, password));
        reply.insert(QStringLiteral("kind"), QStringLiteral("identitytoolkit#SignupNewUserResponse"));
        reply.insert(QStringLiteral("email"), email);
        return FakeReply::json(200, reply);
    }

    FakeReply signInWithPassword(const FakeRequest& request)
    {
        const QJsonObject body = request.json();
        const QString email = body.value(QStringLiteral("email")).toString();
        const QString password = body.value(QStringLiteral("password")).toString();
        std::lock_guard lock(mutex);
        if (!looksLikeEmail(email))
            return identityError(QStringLiteral("INVALID_EMAIL"));
        if (password.isEmpty())
            return identityError(QStringLiteral("MISSING_PASSWORD"));
        const auto it = accountsByEmail.constFind(email);
        // An unknown email, an account without a password and a wrong password get the same code,
        // so the client can't tell them apart.
        if (it == accountsByEmail.constEnd() || it->password.isEmpty() || it->password != password)
            return identityError(QStringLiteral("INVALID_LOGIN_CREDENTIALS"));
        QJsonObject reply = session(*it);
        reply.insert(QStringLiteral("kind"), QStringLiteral("identitytoolkit#VerifyPasswordResponse"));
        reply.insert(QStringLiteral("email"), email);
        reply.insert(QStringLiteral("displayName"), it->displayName);
        reply.insert(QStringLiteral("registered"), true);
        return FakeReply::json(200, reply);
    }

    FakeReply signInWithIdp(const FakeRequest& request)
    {
        const QJsonObject body = request.json();
        if (body.value(QStringLiteral("requestUri")).toString().isEmpty())
            return identityError(QStringLiteral("MISSING_REQUEST_URI"));
        // The credentials come as a form encoded inside a JSON string. They are fully decoded
        // because they are compared with the plain text given to acceptProviderToken().
        const QUrlQuery form(body.value(QStringLiteral("postBody")).toString());
        const QString token = form.queryItemValue(QStringLiteral("id_token"), QUrl::FullyDecoded);
        const QString providerId = form.queryItemValue(QStringLiteral("providerId"), QUrl::FullyDecoded);
        // An absent nonce is kept apart from an empty one, because the comparison below treats
        // them as different.
        const std::optional<QString> nonce = form.hasQueryItem(QStringLiteral("nonce"))
            ? std::optional(form.queryItemValue(QStringLiteral("nonce"), QUrl::FullyDecoded))
            : std::nullopt;
        std::lock_guard lock(mutex);
        const auto it = providerTokens.constFind(token);
        if (it == providerTokens.constEnd() || it->providerId != providerId)
            return identityError(QStringLiteral("INVALID_IDP_RESPONSE : the identity token is not valid"));
        // Matches if both sides have no nonce or both have the same one; a nonce on one side alone
        // is refused. A refusal here leaves the token registered, so the client can try again with
        // the right nonce.
        if (it->nonce != nonce)
            return identityError(QStringLiteral("MISSING_OR_INVALID_NONCE : Duplicate credential received."));
        // The entry is copied before it is erased, since erasing invalidates the iterator and the
        // email is still needed below. Erasing is what makes the token good for one sign-in.
        const ProviderToken accepted = *it;
        providerTokens.erase(it);

        // With an email, the sign-in joins the account that already has it, even one made with a
        // password. Without one, the key is built from provider and token: provider "p" and token
        // "t" give "p#t". That key then serves as the account's email in the maps, but the reply
        // leaves the email out.
        const QString key = accepted.email.value_or(QStringLiteral("%1#%2").arg(providerId, token));
        Account& user = account(key, {});
        QJsonObject reply = session(user);
        reply.insert(QStringLiteral("providerId"), providerId);
        reply.insert(QStringLiteral("federatedId"), QStringLiteral("%1/%2").arg(providerId, user.localId));
        if (accepted.email)
            reply.insert(QStringLiteral("email"), *accepted.email);
        return FakeReply::json(200, reply);
    }

    FakeReply update(const FakeRequest& request)
    {
        const QJsonObject body = request.json();
        std::lock_guard lock(mutex);
        const auto email = emailByIdToken.constFind(body.value(QStringLiteral("idToken")).toString());
        if (email == emailByIdToken.constEnd())
            return identityError(QStringLiteral("INVALID_ID_TOKEN"));
        Account& user = accountsByEmail[*email];
        // A request without this field leaves the name alone, while an empty string clears it.
        if (body.contains(QStringLiteral("displayName")))
            user.displayName = body.value(QStringLiteral("displayName")).toString();
        return FakeReply::json(200,
            QJsonObject { { QStringLiteral("localId"), user.localId },
                { QStringLiteral("email"), user.email },
                { QStringLiteral("displayName"), user.displayName } });
    }

    // Reads a form body, unlike the other endpoints, which take JSON. The refresh token is handed
    // back as it came and stays usable; only the identity token is new, sent as both access_token
    // and id_token.
    FakeReply token(const FakeRequest& request)
    {
        if (request.formValue(QStringLiteral("grant_type")) != QLatin1String("refresh_token"))
            return identityError(QStringLiteral("INVALID_GRANT_TYPE"));
        const QString refreshToken = request.formValue(QStringLiteral("refresh_token"));
        if (refreshToken.isEmpty())
            return identityError(QStringLiteral("MISSING_REFRESH_TOKEN"));
        std::lock_guard lock(mutex);
        // Revoking leaves a token in emailByRefreshToken, so the lookup below would still accept
        // it without this check.
        if (revokedRefreshTokens.contains(refreshToken))
            return identityError(QStringLiteral("TOKEN_EXPIRED"));
        const auto email = emailByRefreshToken.constFind(refreshToken);
        if (email == emailByRefreshToken.constEnd())
            return identityError(QStringLiteral("INVALID_REFRESH_TOKEN"));
        const QString idToken = randomText("fid.");
        emailByIdToken.insert(idToken, *email);
        return FakeReply::json(200,
            QJsonObject { { QStringLiteral("access_token"), idToken },
                { QStringLiteral("expires_in"), QStringLiteral("3600") },
                { QStringLiteral("token_type"), QStringLiteral("Bearer") },
                { QStringLiteral("refresh_token"), refreshToken }, { QStringLiteral("id_token"), idToken },
                { QStringLiteral("user_id"), accountsByEmail.value(*email).localId },
                { QStringLiteral("project_id"), QStringLiteral("wexa-local") } });
    }
};

// Every route goes through mount(), so none can skip the key check. The handlers hold their own
// reference to the state, which therefore lives on in the server's routes even after this object
// is gone.
FakeIdentityService::FakeIdentityService(FakeServer& server, QString prefix, QString apiKey)
    : m_state(std::make_shared<State>())
{
    m_state->apiKey = std::move(apiKey);
    using Method = FakeReply (State::*)(const FakeRequest&);
    auto mount = [&](const QString& path, Method method) {
        server.route("POST", prefix + path, [state = m_state, method](const FakeRequest& request) {
            if (auto refusal = state->refuseKey(request))
                return *refusal;
            // Called without the mutex, because each endpoint method locks it itself and a second
            // lock on the same thread would deadlock.
            return ((*state).*method)(request);
        });
    };
    mount(QStringLiteral("/v1/accounts:signUp"), &State::signUp);
    mount(QStringLiteral("/v1/accounts:signInWithPassword"), &State::signInWithPassword);
    mount(QStringLiteral("/v1/accounts:signInWithIdp"), &State::signInWithIdp);
    mount(QStringLiteral("/v1/accounts:update"), &State::update);
    mount(QStringLiteral("/v1/token"), &State::token);
}

FakeIdentityService::~FakeIdentityService() = default;

QString FakeIdentityService::apiKey() const { return m_state->apiKey; }

void FakeIdentityService::addAccount(const QString& email, const QString& password)
{
    std::lock_guard lock(m_state->mutex);
    // The assignment matters for an account that exists already: account() ignores the password
    // then, and this replaces it.
    m_state->account(email, password).password = password;
}

QString FakeIdentityService::issueRefreshToken(const QString& email, const QString& token)
{
    std::lock_guard lock(m_state->mutex);
    // Makes sure the account exists, without a password if it is new, so that token() can report
    // its localId.
    m_state->account(email, {});
    const QString issued = token.isEmpty() ? randomText("frt.") : token;
    m_state->emailByRefreshToken.insert(issued, email);
    return issued;
}

void FakeIdentityService::revokeRefreshTokens()
{
    std::lock_guard lock(m_state->mutex);
    // Marks the tokens known at this moment; one issued later is not in the set and works.
    // Identity tokens already handed out are still accepted.
    for (auto it = m_state->emailByRefreshToken.cbegin(); it != m_state->emailByRefreshToken.cend(); ++it)
        m_state->revokedRefreshTokens.insert(it.key());
}

void FakeIdentityService::acceptProviderToken(const QString& token, const QString& providerId,
    const std::optional<QString>& email, const std::optional<QString>& nonce)
{
    std::lock_guard lock(m_state->mutex);
    // Registering the same token again replaces its provider id, email and nonce.
    m_state->providerTokens.insert(token, ProviderToken { providerId, email, nonce });
}

std::optional<QString> FakeIdentityService::emailForIdToken(const QString& idToken) const
{
    std::lock_guard lock(m_state->mutex);
    const auto it = m_state->emailByIdToken.constFind(idToken);
    if (it == m_state->emailByIdToken.constEnd())
        return std::nullopt;
    return *it;
}

QString FakeIdentityService::displayName(const QString& email) const
{
    std::lock_guard lock(m_state->mutex);
    // An unknown email gives an empty name and creates no account.
    return m_state->accountsByEmail.value(email).displayName;
}

FakeServer::Guard FakeIdentityService::requireIdToken() const
{
    // The guard shares ownership of the state, so it may outlive this object. An empty result lets
    // the request through.
    return [state = m_state](const FakeRequest& request) -> std::optional<FakeReply> {
        std::lock_guard lock(state->mutex);
        if (state->emailByIdToken.contains(request.bearerToken()))
            return std::nullopt;
        return FakeReply::json(
            401, QJsonObject { { QStringLiteral("error"), QStringLiteral("Sign in first.") } });
    };
}

QJsonObject FakeIdentityService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonArray accounts;
    // The constant view keeps the loop from detaching the map.
    for (const Account& account : std::as_const(m_state->accountsByEmail))
        accounts.append(QJsonObject { { QStringLiteral("localId"), account.localId },
            { QStringLiteral("email"), account.email }, { QStringLiteral("password"), account.password },
            { QStringLiteral("displayName"), account.displayName } });
    QJsonObject refreshTokens;
    for (auto it = m_state->emailByRefreshToken.cbegin(); it != m_state->emailByRefreshToken.cend(); ++it)
        refreshTokens.insert(it.key(), it.value());
    // Revoked tokens are listed in both collections, as in memory, so that a reload still refuses
    // them. Provider tokens still waiting to be used are not saved.
    return QJsonObject { { QStringLiteral("accounts"), accounts },
        { QStringLiteral("refreshTokens"), refreshTokens },
        { QStringLiteral("revokedRefreshTokens"),
            QJsonArray::fromStringList(m_state->revokedRefreshTokens.values()) },
        { QStringLiteral("nextId"), m_state->nextId } };
}

void FakeIdentityService::loadState(const QJsonObject& state)
{
    std::lock_guard lock(m_state->mutex);
    m_state->accountsByEmail.clear();
    for (const QJsonValue& value : state.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject account = value.toObject();
        const QString email = account.value(QStringLiteral("email")).toString();
        m_state->accountsByEmail.insert(email,
            Account { account.value(QStringLiteral("localId")).toString(), email,
                account.value(QStringLiteral("password")).toString(),
                account.value(QStringLiteral("displayName")).toString() });
    }
    m_state->emailByRefreshToken.clear();
    const QJsonObject refreshTokens = state.value(QStringLiteral("refreshTokens")).toObject();
    for (auto it = refreshTokens.constBegin(); it != refreshTokens.constEnd(); ++it)
        m_state->emailByRefreshToken.insert(it.key(), it.value().toString());
    m_state->revokedRefreshTokens.clear();
    for (const QJsonValue& token : state.value(QStringLiteral("revokedRefreshTokens")).toArray())
        m_state->revokedRefreshTokens.insert(token.toString());
    // The counter never moves back, so ids given out in this run are not reused: at 5 with 3 saved
    // it stays 5. A state without the field reads as 0 and changes nothing.
    m_state->nextId = std::max(m_state->nextId, state.value(QStringLiteral("nextId")).toInt());
}

} // namespace wexa::fake
