#include "app/app_delegate.h"

#include "app/app_log.h"

#include "agent/agent.h"
#include "agent/agent_folder.h"
#include "agent/machine_state.h"
#include "app/section_table.h"
#include "ask/ask_panel.h"
#include "ask/ask_section.h"
#include "client/session.h"
#include "core/clock.h"
#include "core/unfinished_work.h"
#include "platform/deferred_web_browser.h"
#include "platform/deferred_web_sign_in.h"
#include "platform/loopback_sign_in.h"
#include "platform/termination_signals.h"
#include "platform/url_opener.h"
#include "setup/onboarding.h"
#include "shell/finishing_card.h"
#include "shell/hotkey.h"
#include "shell/main_window.h"
#include "shell/menu_bar_glyph.h"
#include "shell/menu_contents.h"
#include "shell/root_window.h"
#include "shell/status_popover.h"
#include "shell/window_menu.h"
#include "signin/apple_auth.h"
#include "signin/google_auth.h"
#include "signin/landing.h"
#include "signin/sign_in_flows.h"
#include "ui/sheet_overlay.h"
#include "ui/wexa_mac_theme.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoroSignal>
#include <QDir>
#include <QLoggingCategory>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSessionManager>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace wexa {

namespace {

QCoro::Task<> nothingToDo() { co_return; }

// The agent's way to the hidden browser: "fields" lists a page's fields,
// anything else reads it; failures go back as they are.
QCoro::Task<Result<Agent::Args, QString>> browse(Agent::Args args)
{
    WebBrowser& browser = WebBrowser::instance();
    const QString address = args.value(QStringLiteral("url"));
    WebBrowser::Outcome outcome;
    if (args.value(QStringLiteral("action")) == QLatin1String("fields"))
        outcome = co_await browser.fields(address);
    else
        outcome = co_await browser.read(address);
    if (outcome.failure)
        co_return fail(*outcome.failure);
    co_return outcome.page;
}

const QString kWindowFrame = QStringLiteral("WexaMainWindow");
const QString kOnboarded = QStringLiteral("wexa.onboarded");

// A moment after the last move or resize, the frame is saved.
constexpr std::chrono::milliseconds kFrameSaveDelay { 400 };

// The main window's frame: closing it only hides it, and its frame is kept
// between runs, saved soon after every move and resize so that a process
// that is killed keeps it too.
class MainFrame : public QWidget {
public:
    MainFrame()
    {
        m_save.setSingleShot(true);
        m_save.setInterval(kFrameSaveDelay);
        QObject::connect(&m_save, &QTimer::timeout, this, [this] {
            if (onFrameChanged)
                onFrameChanged();
        });
    }
    std::function<void()> onHide;
    // Whether the window may close; the window stays when it says no.
    std::function<bool()> onClose;
    std::function<void()> onFirstPaint;
    std::function<void()> onFrameChanged;

protected:
    // The window's content is first drawn, and handed to the display, while
    // its native window handles being exposed: the first paint is reported
    // as soon as that is done. (An update request that comes before the
    // window is exposed draws nothing, and one after it, or a posted call,
    // may come after a second exposure has drawn everything again.)
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (onFirstPaint && windowHandle())
            windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || watched != windowHandle() || !windowHandle()->isExposed())
            return QWidget::eventFilter(watched, event);
        watched->removeEventFilter(this);
        watched->event(event); // draws and flushes the frame
        if (auto firstPaint = std::exchange(onFirstPaint, nullptr))
            firstPaint();
        return true;
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (onClose && !onClose()) {
            event->ignore();
            return;
        }
        QWidget::closeEvent(event);
    }

    void hideEvent(QHideEvent* event) override
    {
        m_save.stop();
        if (onHide)
            onHide();
        QWidget::hideEvent(event);
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        frameChanged();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        frameChanged();
    }

private:
    void frameChanged()
    {
        if (isVisible())
            m_save.start();
    }

    QTimer m_save;
};

} // namespace

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent)
    , m_session(std::make_unique<Session>(services.sessionKeychain, services.identity))
    , m_chooser(services.chooser)
    , m_clock(services.clock)
    , m_hotkey(new Hotkey(this))
    ,
    // The keychain answers over D-Bus; asking now lets it work while the
    // launch steps run.
    m_restoring(m_session->restore())
{
    m_trayAvailable = std::move(services.trayAvailable);
    m_orderlyQuit = new OrderlyQuit(m_clock, services.quitBound, this);
    connect(m_orderlyQuit, &OrderlyQuit::started, this, &AppDelegate::quitting);
    connect(m_orderlyQuit, &OrderlyQuit::waiting, this, &AppDelegate::showFinishing);
    // Queued: the request may come from inside the window's own event (its
    // close, its Ctrl+Q), which must return before the window goes.
    connect(
        m_orderlyQuit, &OrderlyQuit::finished, this,
        [this] {
            tearDown();
            // The requests aborted with the views end on the next turn of
            // the event loop, freeing what waited for them.
            QTimer::singleShot(0, this, [this] {
                m_ended = true;
                Q_EMIT ended();
                QCoreApplication::quit();
            });
        },
        Qt::QueuedConnection);
    // After the session's reads: the keychain answers one read at a time,
    // and the window waits for the session's alone when nobody is signed in.
    m_machine = std::make_unique<MachineState>(services.agentKeychain, services.chooser, services.clock);
}

AppDelegate::~AppDelegate()
{
    // Web views go before the application object does.
    if (m_browser && &WebBrowser::instance() == m_browser.get())
        WebBrowser::setInstance(nullptr);
    delete m_window.data();
    delete m_popover;
}

QSize AppDelegate::initialWindowSize(const std::optional<QRect>& available)
{
    const QSize room
        = available ? QSize(available->width() - 40, available->height() - 40) : QSize(1140, 780);
    return { std::min(room.width(), 1180), std::min(room.height(), 820) };
}

QSize AppDelegate::minimumWindowSize(const QSize& content, const std::optional<QRect>& available)
{
    if (!available)
        return content;
    // Where a side does not fit, half the screen's: what a tiling desktop
    // gives a window beside another.
    const auto side = [](int needed, int offered) { return needed <= offered ? needed : offered / 2; };
    return { side(content.width(), available->width()), side(content.height(), available->height()) };
}

QCoro::Task<> AppDelegate::launch()
{
    QPointer self(this);
    WexaMacTheme::registerFonts();
    // Installed once for the process; a browser intent that came before this
    // was answered that the browser is not available.
    // The hidden browser keeps its pictures and website data in the agent's
    // folder; the web plug-in is loaded by the first page it is asked for.
    const QDir agentFolder(AgentFolder::path());
    m_browser = std::make_unique<DeferredWebBrowser>(
        WebBrowser::Folders { agentFolder.filePath(QStringLiteral("browser")),
            agentFolder.filePath(QStringLiteral("browser-data")) },
        Clock::real());
    WebBrowser::setInstance(m_browser.get());
    Agent::setBrowser(&browse);
    m_panel = new AskPanel(*m_session, UrlOpener::instance(), this);

    // The stored session and pairing decide whether the window opens. The
    // window comes first: the hot key and the tray icon follow once it is
    // drawn, so the person waits for nothing they cannot see.
    co_await std::move(m_restoring);
    if (!self)
        co_return;
    // A session that ends (its refresh token refused) leaves nothing the
    // client can do for the person: the sign-in window shows.
    connect(m_session.get(), &Session::emailChanged, this, [this] {
        if (!m_session->email() && (!m_window || !m_window->isVisible()))
            openSetup();
    });
    // Nobody signed in: the window opens without waiting for the pairing.
    if (m_session->email()) {
        co_await m_machine->loaded();
        if (!self)
            co_return;
    }
    // Without a tray the window is the only way to the client. The tray is
    // asked about only where it decides whether the window opens now.
    const bool needsWindow = !m_session->email() || !m_machine->credentials();
    if (!needsWindow)
        m_hasTray = m_trayAvailable();
    if (needsWindow || !m_hasTray) {
        openSetup();
        co_await qCoro(this, &AppDelegate::mainWindowShown, std::chrono::seconds(2));
        if (!self)
            co_return;
    }
    if (needsWindow) {
        m_hasTray = m_trayAvailable();
        if (!m_hasTray)
            standInForTray();
    }
    // A panel asked for meanwhile ("wexa --ask" starting the client) comes
    // last, over the window, with the keyboard.
    m_launched = true;
    if (std::exchange(m_askWhenLaunched, false))
        showAskPanel();

    m_hotkey->registerAction(
        [self] {
            if (self)
                self->toggleAskPanel();
        },
        m_hasTray ? QStringLiteral("the tray icon's \u201cAsk Wexa\u201d")
                  : QStringLiteral("\u201cAsk Wexa\u201d in the window's Wexa menu"));
    if (m_hasTray) {
        const QImage glyph = MenuBarGlyph::image(17, WexaMacTheme::gold());
        m_tray = new QSystemTrayIcon(QIcon(QPixmap::fromImage(glyph)), this);
        m_tray->setToolTip(QStringLiteral("Wexa"));
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
                toggle();
        });
        m_tray->show();
        qCDebug(lcApp, "status item: button=yes image=%dx%d visible=%s", glyph.width(), glyph.height(),
            m_tray->isVisible() ? "true" : "false");
    } else {
        qCInfo(lcApp, "status item: NO BUTTON \u2014 nothing will appear in the system tray");
    }

    // Signed in and paired, only the tray icon shows: a stored session that
    // the identity service no longer accepts would go unnoticed until the
    // person asks something. It is tried once now; a refusal signs out,
    // which brings the sign-in window (above).
    if (!m_window && m_session->email())
        (void)co_await m_session->idToken();
}

void AppDelegate::quit() { m_orderlyQuit->request(); }

void AppDelegate::beginQuit() { m_orderlyQuit->begin(); }

void AppDelegate::quitAndWait() { m_orderlyQuit->beginAndWait(); }

void AppDelegate::quitWithTheDesktop(TerminationSignals& signals)
{
    connect(&signals, &TerminationSignals::received, this, &AppDelegate::beginQuit);
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { quitAndWait(); });
    // A session saved without ending: what editors hold goes out now.
    connect(qApp, &QGuiApplication::saveStateRequest, this,
        [](QSessionManager&) { UnfinishedWork::instance().commitPending(); });
#endif
}

bool AppDelegate::isQuitting() const { return m_orderlyQuit->isStarted(); }

// Said where the person looks: over the window's content, or in the popover
// when no window shows.
void AppDelegate::showFinishing()
{
    if (m_window && m_window->isVisible() && m_root) {
        auto* card = new FinishingCard;
        SheetOverlay::present(card, m_window.data());
        card->show();
        return;
    }
    if (m_tray) {
        popover();
        m_menuContents->showFinishing();
        m_popover->showAt(m_tray->geometry());
    }
}

// What would otherwise stay until the process ends goes now, while the event
// loop still runs: the views' loads are cancelled with them and their frames
// freed, and the agent's loop stops.
void AppDelegate::tearDown()
{
    saveWindowFrame();
    if (m_panel)
        m_panel->close();
    delete m_popover;
    m_popover = nullptr;
    m_menuContents = nullptr;
    m_root = nullptr;
    delete m_window.data();
    m_machine->stop();
}

// The window stands in for the tray: it carries the popover's commands in a
// menu, and closing it ends the client rather than leave it out of reach.
void AppDelegate::standInForTray()
{
    auto* frame = static_cast<MainFrame*>(m_window.data());
    if (!frame || m_windowMenu)
        return;
    QPointer self(this);
    m_windowMenu = new WindowMenu(
        *m_machine,
        [self] {
            if (self)
                self->showAskPanel();
        },
        m_quitAction, frame);
    frame->layout()->setMenuBar(m_windowMenu);
    fitWindowToScreen();
    // The window stays, saying that it is finishing, while changes are
    // still on their way.
    frame->onClose = [self] {
        if (!self)
            return true;
        self->beginQuit();
        return self->m_orderlyQuit->isFinished();
    };
}

// The session's network manager, made when a flow first sends something.
NetworkSource AppDelegate::sessionNetwork()
{
    return NetworkSource(
        [session = m_session.get()]() -> QNetworkAccessManager& { return session->network(); });
}

AppleAuth& AppDelegate::appleAuth()
{
    if (!m_apple) {
        m_apple = new AppleAuth(std::make_unique<DeferredWebSignIn>(
                                    AppleAuth::kCallbackScheme, QStringLiteral("Sign in with Apple")),
            sessionNetwork(), AppleAuth::Config::fromEnvironment(), this);
    }
    return *m_apple;
}

GoogleAuth& AppDelegate::googleAuth()
{
    if (!m_google) {
        m_google = new GoogleAuth(std::make_unique<LoopbackSignIn>(), sessionNetwork(),
            GoogleAuth::Config::fromEnvironment(), this);
    }
    return *m_google;
}

SignInFlows& AppDelegate::signInFlows()
{
    if (!m_signInFlows) {
        QPointer<MachineState> machine(m_machine.get());
        QPointer<Session> session(m_session.get());
        // Not a coroutine itself: a coroutine lambda's captures die with the
        // lambda, which may be dropped while the registration runs.
        m_signInFlows = new SignInFlows(
            *m_session, appleAuth(), googleAuth(),
            [machine, session]() -> QCoro::Task<> {
                if (!machine || !session)
                    return nothingToDo();
                return machine->registerThisMac(session.data());
            },
            this);
    }
    return *m_signInFlows;
}

// Built on first use: nothing of it shows before the icon is clicked.
StatusPopover& AppDelegate::popover()
{
    if (!m_popover) {
        QPointer self(this);
        m_menuContents = new MenuContents(
            [self] {
                if (self)
                    self->showAskPanel();
            },
            *m_machine, m_updater,
            [self] {
                if (self)
                    self->openSetup();
            },
            [self] {
                if (self)
                    self->quit();
            });
        m_popover = new StatusPopover(m_menuContents);
    }
    return *m_popover;
}

void AppDelegate::toggle() { popover().toggle(m_tray ? m_tray->geometry() : QRect()); }

void AppDelegate::toggleAskPanel()
{
    if (!m_launched)
        m_askWhenLaunched = !m_askWhenLaunched;
    else if (m_panel->isShown())
        m_panel->close();
    else
        showAskPanel();
}

// The panel comes over the popover, which closes.
void AppDelegate::showAskPanel()
{
    if (!m_launched) {
        m_askWhenLaunched = true;
        return;
    }
    if (m_popover)
        m_popover->hide();
    m_panel->show();
}

void AppDelegate::reopen()
{
    if (!m_window || !m_window->isVisible())
        openSetup();
}

void AppDelegate::openSetup()
{
    if (m_popover)
        m_popover->hide();
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }

    auto* frame = new MainFrame;
    frame->setWindowTitle(QStringLiteral("Wexa"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    RootWindow::Views views;
    views.signIn = [this] { return new Landing(signInFlows()); };
    views.onboarding = [this](std::function<void()> done) {
        return new Onboarding(*m_machine, *m_session, UrlOpener::instance(), m_clock, std::move(done));
    };
    views.main = [this, frame] {
        auto* main = new MainWindow(*m_session, *m_machine,
            SectionServices { UrlOpener::instance(), m_chooser, m_clock }, &SectionTable::make, &makeAskDock);
        // The first section's title from the start, not only after a switch.
        frame->setWindowTitle(main->title());
        connect(main, &MainWindow::titleChanged, frame, &QWidget::setWindowTitle);
        return main;
    };
    m_root = new RootWindow(*m_session, QSettings().value(kOnboarded, false).toBool(), std::move(views));
    m_root->setMinimumSize(kContentMinimum);
    // A window smaller than its content (a small or scaled screen) scrolls it.
    auto* scroll = new QScrollArea(frame);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // A click on the content leaves the keyboard focus where it was.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(m_root);
    layout->addWidget(scroll);

    QScreen* screen = QGuiApplication::primaryScreen();
    frame->resize(initialWindowSize(screen ? std::optional(screen->availableGeometry()) : std::nullopt));
    if (screen)
        frame->move(screen->availableGeometry().center() - frame->rect().center());
    frame->restoreGeometry(QSettings().value(kWindowFrame).toByteArray());
    // The standard quit command, in the window's menu when it has one.
    m_quitAction = new QAction(QStringLiteral("Quit"), frame);
    m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(m_quitAction, &QAction::triggered, this, &AppDelegate::quit);
    frame->addAction(m_quitAction);
    frame->onHide = [this] { saveWindowFrame(); };
    frame->onFrameChanged = [this] { saveWindowFrame(); };
    frame->onFirstPaint = [this] { Q_EMIT mainWindowShown(); };
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::saveWindowFrame);

    m_window = frame;
    fitWindowToScreen();
    if (!m_hasTray)
        standInForTray();
    frame->show();
    connect(frame->windowHandle(), &QWindow::screenChanged, this, &AppDelegate::fitWindowToScreen);
    frame->raise();
    frame->activateWindow();
}

void AppDelegate::fitWindowToScreen()
{
    QWidget* frame = m_window.data();
    if (!frame)
        return;
    QSize content = kContentMinimum;
    if (QWidget* menu = frame->layout()->menuBar())
        content.rheight() += menu->sizeHint().height();
    QScreen* screen = frame->screen();
    frame->setMinimumSize(
        minimumWindowSize(content, screen ? std::optional(screen->availableGeometry()) : std::nullopt));
    // On a smaller screen than the one it was on, it takes what this one offers.
    if (screen)
        frame->resize(frame->size().boundedTo(screen->availableGeometry().size()));
}

void AppDelegate::saveWindowFrame()
{
    if (m_window)
        QSettings().setValue(kWindowFrame, m_window->saveGeometry());
}

} // namespace wexa
