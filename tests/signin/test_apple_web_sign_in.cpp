// Sign in with Apple in the embedded sign-in window, against the stand-ins of
// Apple's page and the web application.

#include "client/memory_keychain.h"
#include "client/session.h"
#include "fake_identity_service.h"
#include "fake_provider_service.h"
#include "fake_server.h"
#include "platform/web_components.h"
#include "signin/apple_auth.h"
#include "wait_for.h"

#include <QApplication>
#include <QDialog>
#include <QNetworkAccessManager>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;

namespace {

const QString kApiKey = QStringLiteral("test-api-key");

using Outcome = Result<AppleAuth::Signed, AppleAuth::Failure>;

// Members are built from top to bottom, and the order matters: the services take the server by
// reference, and config(), called while apple is initialised, reads both server and providers.
// Destruction runs the other way, so apple goes before the network manager it was given.
struct Fixture {
    FakeServer server;
    FakeIdentityService identity { server, QStringLiteral("/identity"), kApiKey };
    FakeProviderService providers { server, identity, QStringLiteral("/identity"), QStringLiteral("/web") };
    QNetworkAccessManager network;
    AppleAuth apple { WebComponents::load()->createDialogSignIn(
                          AppleAuth::kCallbackScheme, QStringLiteral("Sign in with Apple")),
        network, config() };

    // Points the sign-in at the local server, for Apple's page as well as for the callback and
    // claim addresses of the web application.
    AppleAuth::Config config() const
    {
        AppleAuth::Config config;
        config.authorizeEndpoint = server.url(FakeProviderService::kAppleAuthorizePath);
        config.servicesId = QStringLiteral("ai.wexa.test.signin");
        config.callback = server.url(providers.appleCallbackPath());
        config.claim = server.url(providers.appleClaimPath());
        return config;
    }
};

// What the engine and Qt logged while the tests ran.
QStringList& logged()
{
    static QStringList lines;
    return lines;
}

// Installing a handler replaces Qt's own output, so each line is printed to stderr here as well as
// kept for cleanupTestCase.
void keepLine(QtMsgType, const QMessageLogContext&, const QString& line)
{
    logged().append(line);
    fprintf(stderr, "%s\n", qPrintable(line));
}

// Returns null while the window is absent or hidden, so the tests use it both to wait for the
// window and to see that it has gone.
QDialog* signInWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("webSignInWindow") && window->isVisible())
            return qobject_cast<QDialog*>(window);
    }
    return nullptr;
}

// Runs until the first suspension at once and finishes on the event loop. An empty optional means
// the sign-in is still running. Both pointers must outlive the coroutine.
QCoro::Task<> signInInto(AppleAuth* apple, std::optional<Outcome>* outcome)
{
    outcome->emplace(co_await apple->signIn());
}

} // namespace

class TestAppleWebSignIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the first load, so that what is logged during loading is caught too.
        qInstallMessageHandler(keepLine);
        QVERIFY2(WebComponents::load(), "the web plug-in did not load");
    }

    // The plug-in registers the callback scheme before the engine starts, as
    // the application loads it: nothing asks for it to be registered.
    void cleanupTestCase()
    {
        const QStringList complaints = logged().filter(QStringLiteral("register the custom scheme"));
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(u'\n')));
    }

    void catchesTheCallbackAndClaims()
    {
        Fixture f;
        // Nobody clicks in this test, so the page has to go on by itself.
        f.providers.setAppleAutoContinue(true);
        std::optional<Outcome> outcome;
        auto running = signInInto(&f.apple, &outcome);
        QTRY_VERIFY(signInWindow());
        // Loading the page, the callback and the claim all fall within this wait, hence 30 seconds
        // in place of the macro's usual five.
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 30000);
        QVERIFY(*outcome);
        QCOMPARE((*outcome)->name, QStringLiteral("Ada Lovelace"));
        QCOMPARE(f.server.requestsTo(f.providers.appleClaimPath()).size(), 1);
        QTRY_VERIFY(!signInWindow());

        MemoryKeychain keychain;
        const QUrl identity = f.server.url(QStringLiteral("/identity"));
        Session session(keychain,
            IdentityConfig { identity, identity, kApiKey, QUrl(QStringLiteral("https://site.test")) });
        const std::optional<QString> nonce = (*outcome)->nonce;
        QVERIFY(test::waitFor(session.signIn((*outcome)->idToken, AppleAuth::kProviderId, nonce)));
        QCOMPARE(session.email(), std::optional(QStringLiteral("apple-user@wexa.test")));
    }

    void closingTheWindowCancels()
    {
        Fixture f;
        std::optional<Outcome> outcome;
        auto running = signInInto(&f.apple, &outcome);
        QTRY_VERIFY(signInWindow());
        // Waiting for the page's request makes this a cancel of a sign-in under way, not of a
        // window that has yet to load anything.
        QTRY_VERIFY(!f.server.requestsTo(FakeProviderService::kAppleAuthorizePath).isEmpty());
        signInWindow()->close();
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->error(), AppleAuth::Failure::Cancelled);
        QVERIFY(f.server.requestsTo(f.providers.appleClaimPath()).isEmpty());
    }
};

int main(int argc, char* argv[])
{
    // The web engine refuses to run as root with its sandbox.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // This attribute has to be set before the application object exists, which is why the test has
    // its own main.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestAppleWebSignIn test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_apple_web_sign_in.moc"
