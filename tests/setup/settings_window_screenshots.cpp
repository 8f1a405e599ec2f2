// Draws the main window on Settings as a person meets it, at the first size
// the window takes on a 1440 by 900 screen and at its smallest size: My
// context, and Signature with the real signature page and the ask dock open
// over it. Saves PNG files of the screen there, for a person to look at (not
// run by ctest):
//   tests/support/with-xvfb <build>/tests/setup/settings_window_screenshots <folder>

#include "fake_settings_service.h"
#include "shell_fixture.h"
#include "signed_in_service.h"

#include "app/app_delegate.h"
#include "app/section_table.h"
#include "ask/ask_section.h"
#include "ask/wexa_dock.h"
#include "setup/settings_view.h"
#include "shell/main_window.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

using namespace wexa;

namespace {

void saveScreen(QWidget* window, const QString& folder, const QString& name)
{
    QTest::qWait(1500);
    const QString path = QDir(folder).filePath(name);
    const QRect area = window->frameGeometry().adjusted(-20, -20, 20, 20);
    window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path);
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char* argv[])
{
    // The web engine refuses to run as root with its sandbox.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("WexaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("settings_window_screenshots"));
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    QSettings().setValue(QStringLiteral("wexa.taught.hotkey"), true);

    test::SignedInService service;
    fake::FakeSettingsService settings(service.server);
    settings.seedDemo();
    test::ShellFixture f(service, true);

    const QSize first = AppDelegate::initialWindowSize(QGuiApplication::primaryScreen()->availableGeometry());
    for (const QSize size : { first, QSize(880, 620) }) {
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        QWidget frame;
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* main = new MainWindow(
            service.session, *f.machine, f.sectionServices(), &SectionTable::make, &makeAskDock);
        layout->addWidget(main);
        frame.resize(size);
        frame.move(QGuiApplication::primaryScreen()->availableGeometry().center() - frame.rect().center());
        frame.show();
        (void)QTest::qWaitForWindowExposed(&frame);

        main->setSurface(Surface::settings);
        auto* view = qobject_cast<SettingsView*>(main->sectionView(Surface::settings));
        if (!view)
            return 1;
        (void)QTest::qWaitFor([view] { return view->isLoaded(); }, 10000);
        view->choose(SettingsPage::context);
        saveScreen(&frame, folder, QStringLiteral("settings_context") + suffix);

        view->choose(SettingsPage::signature);
        saveScreen(&frame, folder, QStringLiteral("settings_signature") + suffix);
        if (auto* dock = qobject_cast<WexaDock*>(main->dock())) {
            dock->setOpen(true);
            saveScreen(&frame, folder, QStringLiteral("settings_signature_dock") + suffix);
            dock->setOpen(false);
        }
        // Shown again, from another section.
        main->setSurface(Surface::notifications);
        QTest::qWait(300);
        main->setSurface(Surface::settings);
        (void)QTest::qWaitFor([view] { return view->isLoaded(); }, 10000);
        view->choose(SettingsPage::signature);
        saveScreen(&frame, folder, QStringLiteral("settings_signature_again") + suffix);
        frame.hide();
    }
    return 0;
}
