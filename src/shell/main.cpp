/*
 * Starts the application with one label window and restores the session behind it. main builds the
 * keychain, the session on top of it and the window, then calls showSessionState, which writes the
 * result into the label once the restore has ended.
 */
#include "client/identity_config.h"
#include "client/secret_service_keychain.h"
#include "client/session.h"

#include <wexa/build_settings.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>

using namespace wexa;

namespace {

// Until the windows land, one window that says who is signed in.
QCoro::Task<> showSessionState(Session& session, QPointer<QLabel> window)
{
    co_await session.restore();
    // The window may have been destroyed while restore() was waited for; the QPointer is then
    // null.
    if (!window)
        co_return;
    // No email means not signed in; an email that is there but empty counts as signed in, shown as
    // "(no email)".
    const auto email = session.email();
    window->setText(email ? QStringLiteral("Wexa — signed in as %1")
                                .arg(email->isEmpty() ? QStringLiteral("(no email)") : *email)
                          : QStringLiteral("Wexa — not signed in"));
}

} // namespace

int main(int argc, char* argv[])
{
    qSetMessagePattern(QStringLiteral("[wexa] %{message}"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wexa"));
    QApplication::setOrganizationName(QStringLiteral("Wexa"));
    QApplication::setApplicationVersion(QString::fromUtf8(build::kVersion));

    SecretServiceKeychain keychain(QString::fromUtf8(build::kKeychainService));
    Session session(keychain, IdentityConfig::fromEnvironment());

    QLabel window(QStringLiteral("Wexa"));
    window.setMinimumSize(480, 320);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    auto restoring = showSessionState(session, &window);
    return app.exec();
}
