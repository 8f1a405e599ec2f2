#pragma once

#include "app/orderly_quit.h"
#include "client/identity_config.h"
#include "client/network_source.h"
#include "shell/updater_bridge.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

class QAction;

#include <functional>
#include <memory>

namespace wexa {

class Clock;
class AppleAuth;
class DeferredWebBrowser;
class GoogleAuth;
class AskPanel;
class FileChooser;
class Hotkey;
class Keychain;
class MachineState;
class MainWindow;
class MenuContents;
class RootWindow;
class Session;
class SignInFlows;
class StatusPopover;
class TerminationSignals;
class WindowMenu;

// Owns what lives for the whole process: the session, the machine state (made
// at once, so a paired computer's agent is already working), the hot key, the
// ask panel, the tray icon with its popover, and the main window once opened.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    struct Services {
        Keychain& sessionKeychain;
        Keychain& agentKeychain;
        FileChooser& chooser;
        Clock& clock;
        IdentityConfig identity;
        // Whether the desktop has a tray to show the client's icon in.
        std::function<bool()> trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
        // How long quitting waits for changes still on their way.
        std::chrono::milliseconds quitBound = OrderlyQuit::kBound;
    };

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch steps. Opens the main window when nobody is signed in, this
    // computer is not paired, or there is no tray to reach the client from.
    QCoro::Task<> launch();
    // Ends the client, for the Quit commands (the popover's and the window
    // menu's Quit, Ctrl+Q). Edits not yet sent are sent and the changes
    // under way are waited for, up to a bound, while the client says it is
    // finishing; a second call ends it at once.
    void quit();
    // The same for what the desktop sends, which may come again without
    // anyone asking again (closing the window without a tray, a termination
    // signal): once begun, the quit goes on.
    void beginQuit();
    // As beginQuit, returning only once the client is ready to end (the
    // desktop's logout, which goes on when its handler returns).
    void quitAndWait();
    // The desktop's ways to end the client: these termination signals, and
    // the session's logout (commitDataRequest), quit it in order.
    void quitWithTheDesktop(TerminationSignals& signals);
    bool isQuitting() const;
    // Quitting has ended (ended() was emitted).
    bool hasEnded() const { return m_ended; }
    // Builds the main window the first time, raises it afterwards; the
    // popover's setup row does the same.
    void openSetup();
    // Another launch of the client asked to see it (as a Dock icon click would).
    void reopen();
    // The tray icon's click: shows or closes the popover.
    void toggle();
    // The hot key: closes a visible ask panel, shows it otherwise.
    void toggleAskPanel();

    Session& session() { return *m_session; }
    MachineState& machine() { return *m_machine; }
    AskPanel* panel() const { return m_panel; }
    StatusPopover& popover();
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    QWidget* window() const { return m_window; }
    RootWindow* root() const { return m_root; }

    // The main window's first size on a screen with this available area.
    static QSize initialWindowSize(const std::optional<QRect>& available);
    // The least size its content needs.
    static constexpr QSize kContentMinimum { 880, 620 };
    // The main window's least size, for content of this least size (the
    // content's own, and a menu bar above it), on a screen with this
    // available area: the content's where the screen holds it; where it does
    // not, the window takes what the screen offers and its content scrolls.
    static QSize minimumWindowSize(const QSize& content, const std::optional<QRect>& available);

Q_SIGNALS:
    // The main window has been drawn for the first time.
    void mainWindowShown();
    // Quitting has begun.
    void quitting();
    // Quitting has ended: the windows are gone and the event loop is told to end.
    void ended();

private:
    void saveWindowFrame();
    void showFinishing();
    void tearDown();
    void fitWindowToScreen();
    void standInForTray();
    void showAskPanel();
    NetworkSource sessionNetwork();
    AppleAuth& appleAuth();
    GoogleAuth& googleAuth();
    SignInFlows& signInFlows();

    std::unique_ptr<MachineState> m_machine;
    std::unique_ptr<Session> m_session;
    FileChooser& m_chooser;
    Clock& m_clock;
    UpdaterBridge m_updater;
    Hotkey* m_hotkey;
    AskPanel* m_panel = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    StatusPopover* m_popover = nullptr;
    MenuContents* m_menuContents = nullptr;
    OrderlyQuit* m_orderlyQuit = nullptr;
    QPointer<QWidget> m_window;
    RootWindow* m_root = nullptr;
    AppleAuth* m_apple = nullptr;
    GoogleAuth* m_google = nullptr;
    SignInFlows* m_signInFlows = nullptr;
    std::function<bool()> m_trayAvailable;
    bool m_hasTray = true;
    // Until the launch has shown what it shows, an ask panel asked for waits,
    // so that it comes over the window and has the keyboard.
    bool m_launched = false;
    bool m_askWhenLaunched = false;
    bool m_ended = false;
    QAction* m_quitAction = nullptr;
    WindowMenu* m_windowMenu = nullptr;
    std::unique_ptr<DeferredWebBrowser> m_browser;
    QCoro::Task<> m_restoring;
};

} // namespace wexa
