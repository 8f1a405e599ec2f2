// Draws the main window on Settings as a person meets it, at the default
// size (1180 by 820) and at its smallest size: My context, Allowed &
// blocked, Signature with the real signature page (empty too) and the ask
// dock open over it, and This computer with a folder, a tool and the browser
// granted, its agent working (from the top and at its end) and then paused,
// and the other sections shown again after it; then the desktop's folder
// chooser as it first opens. Saves PNG files of the screen there, for a
// person to look at (not run by ctest; the screen must be larger than the
// window):
//   xvfb-run -s "-screen 0 1600x1000x24" <build>/tests/setup/settings_window_screenshots <folder>

#include "fake_settings_service.h"
#include "shell_fixture.h"
#include "signed_in_service.h"

#include "agent/grants.h"
#include "agent/tools.h"
#include "app/section_table.h"
#include "ask/ask_section.h"
#include "ask/wexa_dock.h"
#include "pending.h"
#include "platform/dialog_file_chooser.h"
#include "setup/settings_view.h"
#include "shell/main_window.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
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
    // The agent hears there is no work, and waits on a clock that stands
    // still: it stays working.
    service.answer("POST", QStringLiteral("/api/agent/next"), R"({"intent":null})");
    test::ShellFixture f(service, true);

    Grants::add(QDir::homePath() + QStringLiteral("/Clients/Accounts and statements/2024"));
    if (const auto tools = Tools::decodeDescription(
            R"({"name":"export-ledger","description":"Exports the ledger of each month to a spreadsheet",)"
            R"("executable":"/bin/echo","arguments":[],"args":[],"reversible":false,"artifact":""})"))
        Tools::write(*tools);
    f.machine->connectBrowser();

    for (const QSize size : { QSize(1180, 820), QSize(880, 620) }) {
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
        view->choose(SettingsPage::senders);
        saveScreen(&frame, folder, QStringLiteral("settings_senders") + suffix);
        view->choose(SettingsPage::thisComputer);
        f.machine->start();
        saveScreen(&frame, folder, QStringLiteral("settings_this_computer_working") + suffix);
        // Its end, the browser and the screen.
        for (QScrollArea* area : view->findChildren<QScrollArea*>()) {
            if (area->isVisible() && area->verticalScrollBar()->maximum() > 0) {
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                saveScreen(&frame, folder, QStringLiteral("settings_this_computer_working_end") + suffix);
                area->verticalScrollBar()->setValue(0);
            }
        }
        f.machine->stop();
        saveScreen(&frame, folder, QStringLiteral("settings_this_computer_paused") + suffix);
        view->choose(SettingsPage::senders);
        saveScreen(&frame, folder, QStringLiteral("settings_senders_after_this_computer") + suffix);
        view->choose(SettingsPage::general);
        saveScreen(&frame, folder, QStringLiteral("settings_general_after_this_computer") + suffix);

        view->choose(SettingsPage::signature);
        saveScreen(&frame, folder, QStringLiteral("settings_signature") + suffix);
        // Empty, with the page's placeholder.
        const QString signature = view->signatureSection()->signature();
        view->signatureSection()->setSignature(QString());
        saveScreen(&frame, folder, QStringLiteral("settings_signature_empty") + suffix);
        view->signatureSection()->setSignature(signature);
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

    // The folder chooser of "Add a folder", as it first opens, at three
    // quarters of each window size.
    DialogFileChooser chooser;
    for (const QSize size : { QSize(1180, 820), QSize(880, 620) }) {
        test::Pending<std::optional<QString>> choosing(chooser.choose(
            { FileChooser::Kind::Folder, QStringLiteral("Give Wexa this folder"), QString() }));
        QFileDialog* dialog = nullptr;
        (void)QTest::qWaitFor([&dialog] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if ((dialog = qobject_cast<QFileDialog*>(widget)) && dialog->isVisible())
                    return true;
            }
            dialog = nullptr;
            return false;
        });
        if (!dialog)
            return 1;
        dialog->resize(size.width() * 3 / 4, size.height() * 3 / 4);
        dialog->move(
            QGuiApplication::primaryScreen()->availableGeometry().center() - dialog->rect().center());
        saveScreen(dialog, folder,
            QStringLiteral("folder_chooser_for_%1x%2.png").arg(size.width()).arg(size.height()));
        dialog->reject();
        (void)QTest::qWaitFor([&choosing] { return choosing.done(); });
    }
    return 0;
}
