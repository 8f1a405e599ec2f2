/*
 * Plays the Apple and Google sign-in servers and hands the tokens they issue to the identity
 * service. Apple's path runs from the authorize page through the form post to the callback, which
 * holds the token under its state until the client claims it; a guard on the identity service's
 * sign-in then registers the token if the raw nonce fits. Google's path redirects at once with a
 * code, and exchanging that code registers the new token directly. Pending tokens and codes sit in
 * maps of one shared State under one mutex, and each step works only after the one before it has
 * filled its map.
 */
#include "fake_provider_service.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <mutex>

namespace wexa::fake {

namespace {

// 24 random bytes make exactly 32 base64 characters, so there is no padding to drop. The prefix
// comes on top: "code." gives 37 characters.
QString randomText(const char* prefix)
{
    QByteArray bytes(24, Qt::Uninitialized);
    // fillRange counts in 32-bit words, hence 24 / 4 = 6. The buffer starts uninitialized, so its
    // size must stay a multiple of four to be filled completely.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(prefix)
        + QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// URL-safe and without padding, as both JSON web tokens and PKCE challenges require. A SHA-256
// digest of 32 bytes comes out as 43 characters.
QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// An unsigned token in the shape of a JSON web token; the client reads only
// its payload.
QString webToken(const QJsonObject& claims)
{
    const QJsonObject header { { QStringLiteral("alg"), QStringLiteral("none") },
        { QStringLiteral("typ"), QStringLiteral("JWT") } };
    // Header, claims and a fixed text where a signature would be. The compact form has no line
    // breaks, and the dots cannot occur inside the encoded parts.
    return base64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + QLatin1Char('.')
        + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + QStringLiteral(".stand-in");
}

FakeReply page(int status, const QString& html)
{
    return FakeReply::text(status, html.toUtf8(), "text/html; charset=utf-8");
}

// toEncoded gives the address in ASCII with its percent escapes kept, as a header needs.
FakeReply redirect(const QUrl& to)
{
    FakeReply reply;
    reply.status = 302;
    reply.headers = { { "Location", to.toEncoded() } };
    return reply;
}

// The error pair that OAuth token endpoints use, with status 400 for each kind of error here.
FakeReply oauthError(const QString& error, const QString& description)
{
    return FakeReply::json(400,
        QJsonObject {
            { QStringLiteral("error"), error }, { QStringLiteral("error_description"), description } });
}

bool isLoopbackHttp(const QUrl& address)
{
    if (address.scheme() != QLatin1String("http") || address.port() <= 0)
        return false;
    // QHostAddress parses addresses, not names, and is null for "localhost", which is why that
    // name is compared on its own.
    const QHostAddress host(address.host());
    return address.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback());
}

// Also escapes double quotes, so JSON can sit inside a quoted attribute without ending it.
QString attribute(const QString& value) { return value.toHtmlEscaped(); }

// What was true when the token was issued. Email and name are copies, so changing the configured
// user later does not affect a sign-in already under way.
struct AppleGrant {
    QString state;
    // The nonce exactly as the authorize request sent it, expected to be the hex SHA-256 of a raw
    // nonce that the client shows only at sign-in.
    QString nonceDigest;
    QString email;
    QString name;
};

// What a code was issued for; the exchange must repeat the client id and redirect address and
// prove the challenge.
struct GoogleGrant {
    QString challenge;
    QString clientId;
    QString redirectUri;
    QString email;
};

} // namespace

struct FakeProviderService::State {
    // A plain reference: the route handlers keep this State alive but not the identity service,
    // which must outlive them.
    FakeIdentityService& identity;
    QString webPrefix;
    // Guards the configured users and the maps. The web prefix is set before the routes are
    // mounted and only read after that, so it needs no lock.
    mutable std::mutex mutex;
    QString appleEmail = QStringLiteral("apple-user@wexa.test");
    QString appleFirstName = QStringLiteral("Ada");
    QString appleLastName = QStringLiteral("Lovelace");
    QString googleEmail = QStringLiteral("google-user@wexa.test");
    bool appleAutoContinue = false;
    QMap<QString, AppleGrant> appleTokens; // issued, by identity token
    // Filled by the callback and emptied by the claim. A second callback with the same state
    // replaces the entry.
    QMap<QString, QPair<QString, QString>> held; // identity token and name, by state
    QMap<QString, GoogleGrant> googleCodes;

    explicit State(FakeIdentityService& service)
        : identity(service)
    {
    }

    // Checks the request, issues a token at once and returns a page whose two forms post the
    // result or a cancellation to the redirect address.
    FakeReply appleAuthorize(const FakeRequest& request)
    {
        const QString clientId = request.queryValue(QStringLiteral("client_id"));
        const QUrl redirectUri(request.queryValue(QStringLiteral("redirect_uri")), QUrl::StrictMode);
        const QString state = request.queryValue(QStringLiteral("state"));
        const QString nonce = request.queryValue(QStringLiteral("nonce"));
        // Refused with a page instead of a redirect, since the redirect address itself may be what
        // is wrong. The nonce is required because admitAppleToken later compares against it.
        if (clientId.isEmpty() || !redirectUri.isValid()
            || !(redirectUri.scheme() == QLatin1String("https")
                || redirectUri.scheme() == QLatin1String("http"))
            || request.queryValue(QStringLiteral("response_type")) != QLatin1String("code id_token")
            || request.queryValue(QStringLiteral("response_mode")) != QLatin1String("form_post")
            || state.isEmpty() || nonce.isEmpty())
            return page(
                400, QStringLiteral("<!doctype html><title>invalid_request</title><p>invalid_request</p>"));

        // Held to the end because the page is built from the configured user and the auto-continue
        // flag as well as the new token.
        std::lock_guard lock(mutex);
        // The random "jti" makes two tokens differ even when the requests are the same, so each
        // gets its own entry in the map.
        const QString token
            = webToken(QJsonObject { { QStringLiteral("iss"), QStringLiteral("apple-stand-in") },
                { QStringLiteral("aud"), clientId }, { QStringLiteral("email"), appleEmail },
                { QStringLiteral("nonce"), nonce }, { QStringLiteral("jti"), randomText("") } });
        // Trimmed because either name may be empty: "Ada" with no last name gives "Ada" and not
        // "Ada ".
        const QString name = (appleFirstName + QLatin1Char(' ') + appleLastName).trimmed();
        appleTokens.insert(token, AppleGrant { state, nonce, appleEmail, name });
        const QJsonObject user { { QStringLiteral("email"), appleEmail },
            { QStringLiteral("name"),
                QJsonObject { { QStringLiteral("firstName"), appleFirstName },
                    { QStringLiteral("lastName"), appleLastName } } } };

        const QString action = attribute(redirectUri.toString(QUrl::FullyEncoded));
        // All values go into one arg call, which fills the places in a single pass. With chained
        // calls, a "%20" inside the encoded address could be taken for another place to fill.
        // Cancel posts the state and an error but no token, which the callback relies on to tell
        // the two apart.
        QString html = QStringLiteral(
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>Sign in with Apple</title>"
            "<style>body{font-family:sans-serif;background:#f5f5f7;color:#1d1d1f;text-align:center;"
            "padding-top:64px}button{font-size:15px;padding:9px 22px;margin:6px;border-radius:8px}</style>"
            "</head><body><h2>Sign in with Apple</h2><p>Local stand-in: signing in as <b>%1</b>.</p>"
            "<form id=\"continue\" method=\"post\" action=\"%2\">"
            "<input type=\"hidden\" name=\"state\" value=\"%3\">"
            "<input type=\"hidden\" name=\"code\" value=\"%4\">"
            "<input type=\"hidden\" name=\"id_token\" value=\"%5\">"
            "<input type=\"hidden\" name=\"user\" value=\"%6\">"
            "<button type=\"submit\">Continue</button></form>"
            "<form id=\"cancel\" method=\"post\" action=\"%2\">"
            "<input type=\"hidden\" name=\"state\" value=\"%3\">"
            "<input type=\"hidden\" name=\"error\" value=\"user_cancelled_authorize\">"
            "<button type=\"submit\">Cancel</button></form>")
                           .arg(attribute(appleEmail), action, attribute(state), randomText("code."),
                               attribute(token),
                               attribute(
                                   QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact))));
        // Submits the first form as soon as the page loads, for runs in which nobody clicks.
        if (appleAutoContinue)
            html += QStringLiteral("<script>document.getElementById('continue').submit();</script>");
        html += QStringLiteral("</body></html>");
        return page(200, html);
    }

    // The web application's callback: Apple's form post comes here, and the
    // browser goes on to the client's own scheme.
    FakeReply appleCallback(const FakeRequest& request)
    {
        const QString state = request.formValue(QStringLiteral("state"));
        QUrl back(QStringLiteral("wexa://auth/apple"));
        QUrlQuery query;
        const QString error = request.formValue(QStringLiteral("error"));
        std::lock_guard lock(mutex);
        const auto grant = appleTokens.constFind(request.formValue(QStringLiteral("id_token")));
        // The order matters: the grant is read only once it is known to exist. An error sent by
        // the page is passed on under its own name, while an unknown token or one issued for
        // another state becomes "invalid_response". On success the token stays in appleTokens as
        // well, because admitAppleToken still has to find it there.
        if (!error.isEmpty() || grant == appleTokens.constEnd() || grant->state != state)
            query.addQueryItem(
                QStringLiteral("error"), error.isEmpty() ? QStringLiteral("invalid_response") : error);
        else
            held.insert(state, { grant.key(), grant->name });
        // Encoded beforehand because QUrlQuery leaves a "+" as it is, and many readers take that
        // for a space: "a+b" goes out as "a%2Bb". The state is sent back on errors too, so the
        // client can match the answer to its request.
        query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
        back.setQuery(query);
        return redirect(back);
    }

    // The client has only the state from the redirect and trades it here for the token and name,
    // which never appear in the redirect address.
    FakeReply appleClaim(const FakeRequest& request)
    {
        const QString state = request.json().value(QStringLiteral("state")).toString();
        std::lock_guard lock(mutex);
        if (state.isEmpty() || !held.contains(state))
            return FakeReply::json(404,
                QJsonObject {
                    { QStringLiteral("error"), QStringLiteral("Nothing to claim for that state.") } });
        // take removes the entry, so a state can be claimed once and a repeat gets the 404.
        const auto [token, name] = held.take(state);
        return FakeReply::json(
            200, QJsonObject { { QStringLiteral("idToken"), token }, { QStringLiteral("name"), name } });
    }

    // Runs before the identity service's provider sign-in: an Apple token
    // that comes with the raw nonce of its digest is registered there.
    void admitAppleToken(const FakeRequest& request)
    {
        // The sign-in request is JSON, but its "postBody" is a form-encoded string, so it is
        // parsed a second time as a query.
        const QUrlQuery form(request.json().value(QStringLiteral("postBody")).toString());
        const QString token = form.queryItemValue(QStringLiteral("id_token"), QUrl::FullyDecoded);
        const QString nonce = form.queryItemValue(QStringLiteral("nonce"), QUrl::FullyDecoded);
        if (form.queryItemValue(QStringLiteral("providerId"), QUrl::FullyDecoded) != kAppleProviderId)
            return;
        std::lock_guard lock(mutex);
        const auto grant = appleTokens.constFind(token);
        // A missing nonce would read as an empty string, so its presence is asked for separately.
        // Each early return here leaves the token unregistered and gives no answer of its own.
        if (grant == appleTokens.constEnd() || !form.hasQueryItem(QStringLiteral("nonce")))
            return;
        // Lower-case hex, 64 characters, compared exactly with the digest from the authorize
        // request; the same digest in upper case would not match.
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(nonce.toUtf8(), QCryptographicHash::Sha256).toHex());
        if (digest != grant->nonceDigest)
            return;
        // Has to come before the erase, which ends the entry that the email is read from. Once
        // erased, the token is not registered a second time.
        identity.acceptProviderToken(token, kAppleProviderId, grant->email, nonce);
        appleTokens.erase(grant);
    }

    // Shows no page on success: it approves the configured user and redirects straight back with a
    // code.
    FakeReply googleAuthorize(const FakeRequest& request)
    {
        const QString clientId = request.queryValue(QStringLiteral("client_id"));
        const QUrl redirectUri(request.queryValue(QStringLiteral("redirect_uri")), QUrl::StrictMode);
        const QString challenge = request.queryValue(QStringLiteral("code_challenge"));
        // Checked first, and every refusal is a page, so the browser is never sent to an address
        // that did not pass.
        if (!isLoopbackHttp(redirectUri))
            return page(
                400, QStringLiteral("<!doctype html><title>Error 400</title><p>redirect_uri_mismatch</p>"));
        // Only the S256 method is taken. Its challenge is a SHA-256 digest in base64url: 256 bits
        // at 6 bits a character round up to 43.
        if (clientId.isEmpty() || request.queryValue(QStringLiteral("response_type")) != QLatin1String("code")
            || request.queryValue(QStringLiteral("code_challenge_method")) != QLatin1String("S256")
            || challenge.size() != 43)
            return page(400, QStringLiteral("<!doctype html><title>Error 400</title><p>invalid_request</p>"));
        const QString code = randomText("4/");
        {
            // Covers just the map and the configured email; the redirect below uses local values
            // only.
            std::lock_guard lock(mutex);
            googleCodes.insert(
                code, GoogleGrant { challenge, clientId, redirectUri.toString(), googleEmail });
        }
        // Starts from the redirect address with its own query, so items the client put there stay
        // and the code and scope are added after them.
        QUrl back = redirectUri;
        QUrlQuery query(back);
        query.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
        query.addQueryItem(QStringLiteral("scope"),
            QString::fromLatin1(QUrl::toPercentEncoding(request.queryValue(QStringLiteral("scope")))));
        back.setQuery(query);
        return redirect(back);
    }

    // Trades a code for tokens. A wrong grant type is turned away before the code is looked up and
    // so does not use it up.
    FakeReply googleToken(const FakeRequest& request)
    {
        if (request.formValue(QStringLiteral("grant_type")) != QLatin1String("authorization_code"))
            return oauthError(
                QStringLiteral("unsupported_grant_type"), QStringLiteral("Invalid grant_type."));
        const QString verifier = request.formValue(QStringLiteral("code_verifier"));
        std::lock_guard lock(mutex);
        const auto grant = googleCodes.constFind(request.formValue(QStringLiteral("code")));
        if (grant == googleCodes.constEnd())
            return oauthError(QStringLiteral("invalid_grant"), QStringLiteral("Malformed auth code."));
        // A copy, because the erase that follows would leave the iterator pointing at nothing
        // while the checks below still need the values.
        const GoogleGrant granted = *grant;
        googleCodes.erase(grant); // a code is good for one exchange, right or wrong
        if (request.formValue(QStringLiteral("client_id")) != granted.clientId)
            return oauthError(
                QStringLiteral("invalid_client"), QStringLiteral("The OAuth client was not found."));
        // Compared as text with the address as QUrl wrote it on authorize, so the client has to
        // repeat it in that same form.
        if (request.formValue(QStringLiteral("redirect_uri")) != granted.redirectUri)
            return oauthError(QStringLiteral("redirect_uri_mismatch"), QStringLiteral("Bad Request"));
        // The PKCE check: 43 to 128 is the length the standard allows, and the verifier's SHA-256
        // in base64url must equal the challenge sent earlier. A wrong verifier costs the client
        // its code, so it has to start again at authorize.
        if (verifier.size() < 43 || verifier.size() > 128
            || base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256))
                != granted.challenge)
            return oauthError(QStringLiteral("invalid_grant"), QStringLiteral("Invalid code verifier."));

        const QString idToken
            = webToken(QJsonObject { { QStringLiteral("iss"), QStringLiteral("google-stand-in") },
                { QStringLiteral("aud"), granted.clientId }, { QStringLiteral("email"), granted.email },
                { QStringLiteral("email_verified"), true }, { QStringLiteral("jti"), randomText("") } });
        // Registered before the reply goes out, so the token is known by the time the client signs
        // in with it. This flow keeps no nonce, hence nullopt.
        identity.acceptProviderToken(idToken, kGoogleProviderId, granted.email, std::nullopt);
        // The access and refresh tokens are random texts that are not recorded here; only the
        // identity token is tied to the user.
        return FakeReply::json(200,
            QJsonObject { { QStringLiteral("access_token"), randomText("ya29.") },
                { QStringLiteral("expires_in"), 3599 },
                { QStringLiteral("refresh_token"), randomText("1//") },
                { QStringLiteral("scope"), QStringLiteral("openid email profile") },
                { QStringLiteral("token_type"), QStringLiteral("Bearer") },
                { QStringLiteral("id_token"), idToken } });
    }
};

FakeProviderService::FakeProviderService(FakeServer& server, FakeIdentityService& identity,
    const QString& identityPrefix, const QString& webPrefix)
    : m_state(std::make_shared<State>(identity))
{
    // Must be set before mounting, since the two Apple paths below are built from it.
    m_state->webPrefix = webPrefix;
    using Method = FakeReply (State::*)(const FakeRequest&);
    // Binds a State method to a route. The handler owns a share of the State, so it does not
    // depend on this object staying alive.
    auto mount = [&](const QByteArray& verb, const QString& path, Method method) {
        server.route(verb, path,
            [state = m_state, method](const FakeRequest& request) { return ((*state).*method)(request); });
    };
    mount("GET", kAppleAuthorizePath, &State::appleAuthorize);
    mount("POST", appleCallbackPath(), &State::appleCallback);
    mount("POST", appleClaimPath(), &State::appleClaim);
    mount("GET", kGoogleAuthorizePath, &State::googleAuthorize);
    mount("POST", kGoogleTokenPath, &State::googleToken);
    // Hooks into the identity service's own path to register the Apple token first. It returns
    // nullopt in every case, so it never answers the request itself.
    server.guard(identityPrefix + QStringLiteral("/v1/accounts:signInWithIdp"),
        [state = m_state](const FakeRequest& request) -> std::optional<FakeReply> {
            state->admitAppleToken(request);
            return std::nullopt;
        });
}

// Gives up this object's share of the State; handlers still mounted on the server keep theirs.
FakeProviderService::~FakeProviderService() = default;

// Serves both the mounting above and callers that need the address: with the prefix "/web" it is
// "/web/api/auth/apple/callback".
QString FakeProviderService::appleCallbackPath() const
{
    return m_state->webPrefix + QStringLiteral("/api/auth/apple/callback");
}

QString FakeProviderService::appleClaimPath() const
{
    return m_state->webPrefix + QStringLiteral("/api/auth/apple/claim");
}

// Applies from the next authorize page on; tokens already issued keep the user they were made for.
void FakeProviderService::setAppleUser(
    const QString& email, const QString& firstName, const QString& lastName)
{
    std::lock_guard lock(m_state->mutex);
    m_state->appleEmail = email;
    m_state->appleFirstName = firstName;
    m_state->appleLastName = lastName;
}

// Read when a code is issued, not when it is exchanged, so a code already given out still signs in
// the earlier user.
void FakeProviderService::setGoogleUser(const QString& email)
{
    std::lock_guard lock(m_state->mutex);
    m_state->googleEmail = email;
}

// Affects pages served from now on; one already open in a browser still waits for its button.
void FakeProviderService::setAppleAutoContinue(bool on)
{
    std::lock_guard lock(m_state->mutex);
    m_state->appleAutoContinue = on;
}

} // namespace wexa::fake
