#include "app/app_delegate.h"
#include "app/app_log.h"
#include "app/start_up_preload.h"
#include "client/identity_config.h"
#include "client/secret_service_keychain.h"
#include "core/clock.h"
#include "core/profile.h"
#include "platform/dialog_file_chooser.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "shell/updater_bridge.h"
#include "ui/application_accessible.h"
#include "ui/scroll_area_accessible.h"
#include "ui/wexa_mac_theme.h"

#include <wexa/build_settings.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <cmath>
#include <cstdio>

using namespace wexa;

namespace {

// The application icon, drawn at build time at each size the desktop is
// given, as raw pixels (see draw_window_icon.cpp): a picture format would
// have Qt load every image plug-in to ask which one reads it.
QIcon windowIcon()
{
    QIcon icon;
    const QDir pictures(QStringLiteral(":/window-icon"));
    for (const QString& name : pictures.entryList(QDir::Files)) {
        const QByteArray pixels = QResource(pictures.filePath(name)).uncompressedData();
        const int side = int(std::sqrt(pixels.size() / 4));
        if (side <= 0 || qsizetype(side) * side * 4 != pixels.size())
            continue;
        const QImage picture(reinterpret_cast<const uchar*>(pixels.constData()), side, side,
            QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    StartUpPreload preload;
    qSetMessagePattern(QStringLiteral("[wexa] %{message}"));
    quietLibraryLogs();
    // No Qt::AA_ShareOpenGLContexts: the shared OpenGL context, which loads
    // the desktop's OpenGL stack, is made with the first web page (see
    // WebComponents::load).
    QApplication app(argc, argv);
    // Before any window: a screen reader may ask from the first one on.
    ScrollAreaAccessible::install();
    ApplicationAccessible::install();
    // A named profile (scripts/run's "demo") keeps its keychain items,
    // settings and agent folder apart from the user's own client.
    const std::optional<Profile> profile = Profile::fromEnvironment();
    if (!profile) {
        std::fputs("wexa: WEXA_PROFILE takes 1 to 32 of a-z, 0-9 and \"-\"\n", stderr);
        return 2;
    }
    QApplication::setApplicationName(profile->applicationName());
    QApplication::setOrganizationName(Profile::organizationName());
    QApplication::setDesktopFileName(QStringLiteral("wexa"));
    QApplication::setApplicationVersion(UpdaterBridge::version());
    // The tray icon keeps the client running with every window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    WexaMacTheme::applyApplicationStyle();
    QApplication::setWindowIcon(windowIcon());

    // "wexa --ask" is what a desktop without a global shortcuts portal binds
    // to a key: it opens the ask panel as the hot key does.
    const SingleInstance::Request request = SingleInstance::requestOf(QApplication::arguments());
    SingleInstance instance(SingleInstance::defaultSocketPath(profile->socketName()));
    if (!instance.claim(request))
        return 0; // the running client shows its window or its ask panel instead

    SecretServiceKeychain sessionKeychain(
        profile->keychainService(QString::fromUtf8(build::kKeychainService)));
    SecretServiceKeychain agentKeychain(
        profile->keychainService(QString::fromUtf8(build::kAgentKeychainService)));
    DialogFileChooser chooser;
    AppDelegate delegate(
        { sessionKeychain, agentKeychain, chooser, Clock::real(), IdentityConfig::fromEnvironment() });
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate, &AppDelegate::reopen);
    QObject::connect(&instance, &SingleInstance::askRequested, &delegate, &AppDelegate::toggleAskPanel);
    // Every way out goes through the delegate's quit, which sends what is
    // pending and waits for it: termination signals, and the desktop's
    // logout, which goes on once its handler returns.
    TerminationSignals termination;
    delegate.quitWithTheDesktop(termination);
    // Start-up measurement (tests/app/bench_startup): say when the window is up.
    if (qEnvironmentVariableIsSet("WEXA_REPORT_SHOWN")) {
        QObject::connect(&delegate, &AppDelegate::mainWindowShown, [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
        });
    }
    preload.finish();
    auto launching = delegate.launch();
    if (request == SingleInstance::Request::Ask)
        delegate.toggleAskPanel();
    return app.exec();
}
