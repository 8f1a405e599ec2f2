// Draws the sign-in screen in each of its states against the local stand-ins
// and saves them as PNG files, for a person to look at (not run by ctest):
//   tests/support/with-xvfb <build>/tests/signin/landing_screenshots <folder>

#include "landing_fixture.h"
#include "screenshot.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QTest>

using namespace wexa;
using wexa::test::save;
using namespace std::chrono_literals;

namespace {

void waitUntil(const std::function<bool()>& done, const char* what)
{
    if (!QTest::qWaitFor(done, 10000))
        std::fprintf(stderr, "not in time: %s\n", what);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    test::LandingFixture f;
    f.landing->resize(720, 860);
    save(f.landing, folder, QStringLiteral("1-closed.png"));
    f.click(f.door("logInDoor"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(f.door("googleDoor"), &enter);
    save(f.landing, folder, QStringLiteral("2-sign-in-google-hovered.png"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(f.door("googleDoor"), &leave);
    f.click(f.door("emailDoor"));
    f.type(f.emailField(), QStringLiteral("taken@example.com"));
    f.type(f.passwordField(), QStringLiteral("wrong"));
    f.click(f.door("submitDoor"));
    waitUntil([&] { return f.shows(f.problem()); }, "the sign-in problem");
    save(f.landing, folder, QStringLiteral("3-sign-in-problem.png"));
    f.click(f.find<GoldLink>("modeSwitch"));
    f.type(f.passwordField(), QStringLiteral("Secret-pa"));
    save(f.landing, folder, QStringLiteral("4-sign-up-rules.png"));
    fake::FakeReply slow = fake::FakeReply::json(400, QJsonObject {});
    slow.delay = 2s;
    f.server.script("POST", test::kAccounts + QStringLiteral("signUp"), slow);
    f.type(f.passwordField(), QStringLiteral("Secret-pass-1"));
    f.click(f.door("submitDoor"));
    save(f.landing, folder, QStringLiteral("5-sign-up-busy.png"));
    waitUntil([&] { return !f.session.busy(); }, "the sign-up answer");
    f.landing->resize(400, 1000);
    save(f.landing, folder, QStringLiteral("6-narrow.png"));

    // Typing stops for a while just after "ass".
    HeadlineTiming slowTyping = test::instant();
    slowTyping.jitter = [typed = 0]() mutable { return ++typed >= 24 ? 100'000 : 0; };
    MemoryKeychain keychain;
    Session session(keychain, IdentityConfig {});
    SignInFlows flows(session, f.apple, f.google, {});
    Landing typing(flows);
    typing.setHeadlineTiming(slowTyping);
    typing.resize(720, 860);
    typing.show();
    waitUntil([&] { return typing.headline()->typed() == QStringLiteral("You've been your own ass"); },
        "the headline");
    save(&typing, folder, QStringLiteral("0-typing.png"));
    return 0;
}
