#pragma once

#include "client/memory_keychain.h"
#include "client/session.h"
#include "fake_identity_service.h"
#include "fake_provider_service.h"
#include "fake_server.h"
#include "platform/loopback_sign_in.h"
#include "sign_in_doubles.h"
#include "signin/apple_auth.h"
#include "signin/apple_door.h"
#include "signin/google_auth.h"
#include "signin/landing.h"
#include "signin/password_rules.h"
#include "signin/sign_in_field.h"
#include "signin/sign_in_flows.h"
#include "ui/gold_link.h"
#include "ui/gold_spinner.h"
#include "ui/wexa_mac_theme.h"
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace wexa::test {

using namespace std::chrono_literals;

inline const QString kApiKey = QStringLiteral("test-api-key");
inline const QString kAccounts = QStringLiteral("/identity/v1/accounts:");
inline const QString kClientId
    = QStringLiteral("123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com");

inline HeadlineTiming instant()
{
    HeadlineTiming timing;
    timing.letter = 0ms;
    timing.comma = 0ms;
    timing.tail = 0ms;
    timing.reveal = 0ms;
    timing.jitter = [] { return 0; };
    return timing;
}

// The screen against the stand-ins of the identity service, Apple and Google,
// with a browser that agrees to everything, and a registration of this
// computer that notes what it saw when it was called.
struct LandingFixture {
    fake::FakeServer server;
    fake::FakeIdentityService identity { server, QStringLiteral("/identity"), kApiKey };
    fake::FakeProviderService providers { server, identity, QStringLiteral("/identity"),
        QStringLiteral("/web") };
    MemoryKeychain keychain;
    Session session { keychain, identityConfig() };
    QNetworkAccessManager network;
    test::BrowsingUrlOpener browser;
    test::BrowsingWebSignIn* appleWeb = new test::BrowsingWebSignIn;
    AppleAuth apple { std::unique_ptr<WebSignIn>(appleWeb), network, appleConfig() };
    GoogleAuth google { std::make_unique<LoopbackSignIn>(), network, googleConfig() };
    // What the session looked like at each registration: its email, and the
    // name the identity service then had for it.
    QStringList registrations;
    SignInFlows flows { session, apple, google, [this]() -> QCoro::Task<> {
                           const QString email = session.email().value_or(QStringLiteral("(none)"));
                           registrations.append(email + QLatin1Char('|') + identity.displayName(email));
                           co_return;
                       } };
    // On the heap: the window deletes the screen once someone is signed in.
    QPointer<Landing> landing = new Landing(flows);

    ~LandingFixture() { delete landing; }

    LandingFixture()
    {
        identity.addAccount(QStringLiteral("taken@example.com"), QStringLiteral("Secret-pass-1"));
        landing->setHeadlineTiming(instant());
        landing->resize(800, 900);
        landing->show();
        QTRY_VERIFY(landing->isRevealed());
    }

    IdentityConfig identityConfig() const
    {
        const QUrl base = server.url(QStringLiteral("/identity"));
        return IdentityConfig { base, base, kApiKey, QUrl(QStringLiteral("https://site.test")) };
    }
    AppleAuth::Config appleConfig() const
    {
        AppleAuth::Config config;
        config.authorizeEndpoint = server.url(fake::FakeProviderService::kAppleAuthorizePath);
        config.servicesId = QStringLiteral("ai.wexa.test.signin");
        config.callback = server.url(providers.appleCallbackPath());
        config.claim = server.url(providers.appleClaimPath());
        config.claimPause = 10ms;
        return config;
    }
    GoogleAuth::Config googleConfig() const
    {
        return { server.url(fake::FakeProviderService::kGoogleAuthorizePath),
            server.url(fake::FakeProviderService::kGoogleTokenPath), kClientId };
    }

    template <typename T> T* find(const char* name) const
    {
        return landing->findChild<T*>(QLatin1String(name));
    }
    Door* door(const char* name) const { return find<Door>(name); }
    SignInField* emailField() const { return find<SignInField>("emailField"); }
    SignInField* passwordField() const { return find<SignInField>("passwordField"); }
    QLabel* problem() const { return find<QLabel>("problemText"); }
    bool shows(QWidget* widget) const { return widget && widget->isVisibleTo(landing); }

    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // Opens the form in a mode with the email part open.
    void openForm(LandingMode mode)
    {
        click(door(mode == LandingMode::SignUp ? "getStartedDoor" : "logInDoor"));
        click(door("emailDoor"));
    }
    void type(SignInField* field, const QString& text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }
    qsizetype requestsTo(const QString& path) const { return server.requestsTo(path).size(); }
};

} // namespace wexa::test
