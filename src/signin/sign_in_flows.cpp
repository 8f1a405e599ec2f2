/*
 * Runs each sign-in as a coroutine held by m_scope, so the public calls return without its result.
 * The Apple and Google flows first get an identity token from the provider and hand it to the
 * session; the email flow goes to the session directly. A flow reaches m_afterSignIn only when the
 * session reports success. The session can be destroyed while a flow is suspended, so m_signedIn
 * is tested after a wait before the m_session reference is used again.
 */
#include "signin/sign_in_flows.h"

#include "client/session.h"
#include "signin/apple_auth.h"
#include "signin/google_auth.h"

namespace wexa {

namespace {

// An empty string means there is nothing to tell, and googleFlow turns it into no message.
QString googleProblem(GoogleAuth::Failure::Kind kind)
{
    using Kind = GoogleAuth::Failure::Kind;
    switch (kind) {
    case Kind::Cancelled:
        return {};
    case Kind::WebSignIn:
        return QStringLiteral("Google sign-in couldn't start. Try again, or use another way in.");
    case Kind::Transport:
        return QStringLiteral("Couldn't reach Google. Check your connection and try again.");
    case Kind::Exchange:
    case Kind::NoCode:
    case Kind::Decoding:
        break;
    }
    return QStringLiteral("Google didn't complete that sign-in. Try again.");
}

} // namespace

SignInFlows::SignInFlows(
    Session& session, AppleAuth& apple, GoogleAuth& google, AfterSignIn afterSignIn, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_signedIn(&session)
    , m_apple(&apple)
    , m_google(&google)
    , m_afterSignIn(std::move(afterSignIn))
{
}

SignInFlows::~SignInFlows() = default;

void SignInFlows::signInWithEmail(QString email, QString password, bool creating)
{
    m_scope.start(emailFlow(std::move(email), std::move(password), creating));
}

void SignInFlows::signInWithApple()
{
    // The pointer is null once the provider's object is destroyed, and the call then does nothing.
    if (m_apple)
        m_scope.start(appleFlow());
}

void SignInFlows::signInWithGoogle()
{
    if (m_google)
        m_scope.start(googleFlow());
}

// The strings are taken by value because the coroutine goes on after its caller's arguments are
// gone.
ScopedTask SignInFlows::emailFlow(QString email, QString password, bool creating)
{
    const bool signedIn = co_await m_session.signIn(email, password, creating);
    if (!signedIn || !m_signedIn)
        co_return;
    if (m_afterSignIn)
        co_await m_afterSignIn();
}

ScopedTask SignInFlows::appleFlow()
{
    const auto apples = co_await m_apple->signIn();
    if (!apples) {
        // A closed window is the person's choice; anything else they are told.
        if (apples.error() != AppleAuth::Failure::Cancelled)
            Q_EMIT providerProblem(AppleAuth::describe(apples.error()));
        co_return;
    }
    if (!m_signedIn)
        co_return;
    const QString idToken = apples->idToken;
    const std::optional<QString> nonce = apples->nonce;
    const bool signedIn = co_await m_session.signIn(idToken, AppleAuth::kProviderId, nonce);
    if (!signedIn || !m_signedIn)
        co_return;
    const QString name = apples->name;
    // The name is handed over only once the session has accepted the token, and before
    // m_afterSignIn runs.
    co_await m_session.adoptName(name);
    if (m_afterSignIn)
        co_await m_afterSignIn();
}

ScopedTask SignInFlows::googleFlow()
{
    const auto googles = co_await m_google->signIn();
    const QString problem = googles ? QString() : googleProblem(googles.error().kind);
    // Sent on every outcome: success and Cancelled give no message, Transport gives its text. It
    // comes before the session check, so it is sent even when the session is gone.
    Q_EMIT providerProblem(problem.isEmpty() ? std::nullopt : std::optional(problem));
    if (!googles || !m_signedIn)
        co_return;
    const QString idToken = googles->idToken;
    const std::optional<QString> noNonce;
    const bool signedIn = co_await m_session.signIn(idToken, GoogleAuth::kProviderId, noNonce);
    if (!signedIn || !m_signedIn)
        co_return;
    if (m_afterSignIn)
        co_await m_afterSignIn();
}

} // namespace wexa
