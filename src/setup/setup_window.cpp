/*
 * Shows the pairing form or, once the computer is paired, its cards, with the browser and screen
 * sections below either. What the cards show is read from the machine state: its signals run
 * refresh, refreshFolders and refreshTools, which bring the widgets in line with it. A click works
 * the other way, changing the machine state, the grants or the tools, and a removal is followed by
 * a reload. Work that waits runs as tasks in m_scope; pairing, forgetting a pairing and reloading
 * also go through leftToFinish, so that they do not depend on the panel staying open.
 */
#include "setup/setup_window.h"

#include "agent/grants.h"
#include "agent/machine_state.h"
#include "agent/tools.h"
#include "client/service_address.h"
#include "client/wexa_mac_config.h"
#include "core/left_to_finish.h"
#include "platform/url_opener.h"
#include "platform/web_browser.h"
#include "setup/browser_access_section.h"
#include "setup/connect_section.h"
#include "setup/screen_access_section.h"
#include "setup/setup_list_row.h"
#include "setup/setup_looks.h"
#include "setup/setup_section_head.h"
#include "ui/card.h"
#include "ui/dot.h"
#include "ui/theme_label.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wexa {

namespace {

// One card of the panel: padded 18, its content 12 apart.
Card* panelCard(QWidget* parent) { return new Card(CardLook::card(14), 18, 12, parent); }

QLabel* emptyLine(const QString& text, QWidget* parent)
{
    QLabel* label = themeLabel(text, WexaMacTheme::font(12), WexaMacTheme::secondary(), parent);
    label->setContentsMargins(0, 4, 0, 4);
    label->setWordWrap(true);
    return label;
}

// The rows of a card, after its head (and its empty line).
QList<SetupListRow*> rowsOf(const Card* card) { return card->findChildren<SetupListRow*>(); }

} // namespace

// The order matters here: m_paired has to exist before the three cards, which take it as their
// parent, and all the widgets have to exist before the first refresh.
SetupWindow::SetupWindow(MachineState& machine, Session& session, UrlOpener& opener, QWidget* parent)
    : QWidget(parent)
    , m_machine(machine)
    , m_session(session)
    , m_opener(opener)
{
    setObjectName(QStringLiteral("thisComputer"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* background = new WexaBackground(this);
    outer->addWidget(background);
    auto* backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = m_scroll = new QScrollArea(background);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    backgroundLayout->addWidget(scroll);

    // This has no parent yet; the scroll area takes ownership in setWidget below.
    auto* content = m_content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(22);

    auto* header = new QVBoxLayout;
    header->setSpacing(5);
    header->addWidget(
        themeLabel(QStringLiteral("wexa"), WexaMacTheme::titleFont(26), WexaMacTheme::gold(), content));
    m_note = themeLabel(QString(), WexaMacTheme::font(13), WexaMacTheme::secondary(), content);
    m_note->setWordWrap(true);
    header->addWidget(m_note);
    column->addLayout(header);

    m_connect = new ConnectSection(content);
    column->addWidget(m_connect);

    m_paired = new QWidget(content);
    auto* cards = new QVBoxLayout(m_paired);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(18);
    cards->addWidget(makeMachineCard());
    m_folders = makeFoldersCard();
    cards->addWidget(m_folders);
    m_tools = makeToolsCard();
    cards->addWidget(m_tools);
    column->addWidget(m_paired);

    m_browser = new BrowserAccessSection(content);
    column->addWidget(m_browser);
    m_screen = new ScreenAccessSection(content);
    column->addWidget(m_screen);
    column->addStretch();
    scroll->setWidget(content);
    // The shared background shows through the scrolling column.
    content->setAutoFillBackground(false);

    connect(m_connect, &ConnectSection::submitted, this, &SetupWindow::submit);
    connect(m_connect, &ConnectSection::settingsRequested, this, [this] {
        m_opener.openAt(ServiceAddress::join(WexaMacConfig::web(), QStringLiteral("/settings")), m_connect);
    });
    connect(m_browser, &BrowserAccessSection::connectRequested, this, [this] { m_machine.connectBrowser(); });
    connect(m_browser, &BrowserAccessSection::disconnectRequested, this, &SetupWindow::disconnectBrowser);

    // The list compiles because the three signals share one signature. The folder and tool rows
    // have signals of their own, so they are not rebuilt for these.
    for (auto signal :
        { &MachineState::credentialsChanged, &MachineState::workingChanged, &MachineState::problemChanged })
        connect(&m_machine, signal, this, &SetupWindow::refresh);
    connect(&m_machine, &MachineState::foldersChanged, this, &SetupWindow::refreshFolders);
    connect(&m_machine, &MachineState::toolsChanged, this, &SetupWindow::refreshTools);
    // The signals tell only of later changes, so the present state is read once here.
    refresh();
    refreshFolders();
    refreshTools();
}

SetupWindow::~SetupWindow() = default;

Card* SetupWindow::makeMachineCard()
{
    auto* card = panelCard(m_paired);
    auto* row = new QHBoxLayout;
    row->setSpacing(11);
    m_dot = new Dot(8, WexaMacTheme::secondary(), card);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    m_machineName = themeLabel(QString(), WexaMacTheme::font(15, QFont::Medium), WexaMacTheme::ivory(), card);
    m_machineStatus = themeLabel(QString(), WexaMacTheme::font(12), WexaMacTheme::secondary(), card);
    // Both wrap, so that the card keeps its Disconnect within the narrowest page.
    m_machineName->setWordWrap(true);
    m_machineStatus->setWordWrap(true);
    words->addWidget(m_machineName);
    words->addWidget(m_machineStatus);
    row->addLayout(words, 1);
    auto* disconnect = new TextButton(QStringLiteral("Disconnect"),
        SetupLooks::plainText(WexaMacTheme::font(12), WexaMacTheme::bad()), card);
    disconnect->setAccessibleName(QStringLiteral("Disconnect this computer"));
    m_disconnect = disconnect;
    row->addWidget(disconnect);
    card->column()->addLayout(row);
    connect(disconnect, &TextButton::clicked, this, &SetupWindow::disconnectMachine);
    return card;
}

Card* SetupWindow::makeFoldersCard()
{
    auto* card = panelCard(m_paired);
    card->column()->addWidget(new SetupSectionHead(
        QStringLiteral("Folders Wexa can look in"),
        QStringLiteral("It can search and read inside these. Nowhere else on this computer."),
        QStringLiteral("Add a folder"),
        [this] { m_scope.spawn([this]() -> ScopedTask { co_await m_machine.grantFolder(); }); }, card));
    m_foldersEmpty = emptyLine(kNoFolders, card);
    // Rows are appended below this line later, and while it is hidden it takes no room in the
    // column.
    card->column()->addWidget(m_foldersEmpty);
    return card;
}

Card* SetupWindow::makeToolsCard()
{
    auto* card = panelCard(m_paired);
    card->column()->addWidget(new SetupSectionHead(
        QStringLiteral("What Wexa can run here"),
        QStringLiteral("One program each, with only the arguments it declares. Wexa can't run anything that "
                       "isn't on this list."),
        QStringLiteral("Permit a tool"),
        [this] { m_scope.spawn([this]() -> ScopedTask { co_await m_machine.addTool(); }); }, card));
    m_toolsEmpty = emptyLine(kNoTools, card);
    card->column()->addWidget(m_toolsEmpty);
    return card;
}

// This asks for the widget's own flag, since isVisible would also be false whenever the window
// itself is not shown.
bool SetupWindow::showsPaired() const { return !m_paired->isHidden(); }

QList<SetupListRow*> SetupWindow::folderRows() const { return rowsOf(m_folders); }

QList<SetupListRow*> SetupWindow::toolRows() const { return rowsOf(m_tools); }

QWidget* SetupWindow::addFolderButton() const { return m_folders->findChild<SetupSectionHead*>()->action(); }

QWidget* SetupWindow::permitToolButton() const { return m_tools->findChild<SetupSectionHead*>()->action(); }

// Switches between scrolling inside the panel and growing to the content's full height, where no
// scroll bar is wanted. While it grows, the event filter watches the content for changes.
void SetupWindow::setGrowsWithContent(bool grows)
{
    m_growsWithContent = grows;
    m_scroll->setVerticalScrollBarPolicy(grows ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (grows)
        m_content->installEventFilter(this);
    else
        m_content->removeEventFilter(this);
    // The height set by an earlier growing spell is dropped, or the panel could not become smaller
    // again once growing is turned off.
    setMinimumHeight(0);
    fitContent();
}

bool SetupWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A layout request means the content's needs changed, and a resize may have changed how its
    // texts wrap. The event is only watched and still reaches the content.
    if (watched == m_content && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        fitContent();
    return QWidget::eventFilter(watched, event);
}

// The panel's height is its content's at the width it has.
void SetupWindow::fitContent()
{
    if (!m_growsWithContent)
        return;
    // Wrapped text gets taller as it gets narrower, so the height is asked for at the viewport's
    // width: content 640 high at a width of 500 may need 720 at 400.
    const int width = m_scroll->viewport()->width();
    const int height
        = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    // A new minimum can resize the content and lead back here through the filter; skipping an
    // unchanged height ends that round.
    if (height > 0 && height != minimumHeight())
        setMinimumHeight(height);
}

void SetupWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The permission can change elsewhere; it is read whenever the panel shows.
    m_screen->refresh();
}

// Brings everything but the folder and tool rows in line with the machine state. The credentials
// alone decide whether the form or the cards show; whether the machine is working affects only the
// dot and the status text.
void SetupWindow::refresh()
{
    const bool paired = m_machine.credentials().has_value();
    m_note->setText(paired ? kPairedNote : kUnpairedNote);
    m_connect->setVisible(!paired);
    m_paired->setVisible(paired);
    m_connect->setProblem(m_machine.problem());
    const bool working = m_machine.working();
    m_dot->setColor(working ? WexaMacTheme::good() : WexaMacTheme::secondary());
    m_machineName->setText(m_machine.machineName());
    m_machineStatus->setText(working ? kWorking : MachineState::kPaused);
    m_browser->setConnected(m_machine.browserConnected());
    m_screen->refresh();
}

void SetupWindow::refreshFolders()
{
    // The old rows go before new ones are added, because rowsOf finds every row in the card, old
    // or new. The head and the empty line stay.
    qDeleteAll(rowsOf(m_folders));
    const QStringList folders = m_machine.folders();
    m_foldersEmpty->setVisible(folders.isEmpty());
    for (const QString& path : folders) {
        // A path without a last part is titled in full: "/home/notes" becomes "notes", while "/"
        // has an empty file name and stays "/".
        const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
        m_folders->column()->addWidget(new SetupListRow(
            QStringLiteral("folder"), name, path,
            [this, path] {
                Grants::remove(path);
                reloadMachine();
            },
            m_folders));
    }
}

void SetupWindow::refreshTools()
{
    qDeleteAll(rowsOf(m_tools));
    const QList<Tool>& tools = m_machine.tools();
    m_toolsEmpty->setVisible(tools.isEmpty());
    for (const Tool& tool : tools) {
        // The click needs its own copy of the name, since tool refers into the machine state's
        // list, which a reload may replace.
        const QString name = tool.name;
        // A tool that is not reversible gets the raised hand and kAsksFirst after its description;
        // a reversible one gets the wrench and its description unchanged.
        m_tools->column()->addWidget(new SetupListRow(
            tool.reversible ? QStringLiteral("wrench-and-screwdriver") : QStringLiteral("hand-raised"), name,
            tool.reversible ? tool.description : tool.description + kAsksFirst,
            [this, name] {
                Tools::remove(name);
                reloadMachine();
            },
            m_tools));
    }
    // Browser access is itself one of the tools, the one disconnectBrowser removes, so a changed
    // list can change it too.
    m_browser->setConnected(m_machine.browserConnected());
}

void SetupWindow::submit(QString code)
{
    // Return obeys the button's rule: no pairing with a short code, and none
    // while one runs.
    if (m_pairing || !ConnectSection::enablesConnect(code))
        return;
    m_scope.spawn([this, code]() -> ScopedTask {
        m_pairing = true;
        m_connect->setPairing(true);
        // The code may be used up once the service has it: the pairing is
        // the machine state's to finish, whatever happens to the panel.
        co_await leftToFinish([&] { return m_machine.pair(code); });
        // The form is freed whether or not the pairing worked; the credentials tell which it was,
        // and without them the typed code stays in the field for another try.
        m_pairing = false;
        m_connect->setPairing(false);
        if (m_machine.credentials())
            m_connect->clearCode();
        refresh();
    });
}

void SetupWindow::disconnectMachine()
{
    // The machine is told to stop before its pairing is forgotten.
    m_machine.stop();
    m_scope.spawn(
        [this]() -> ScopedTask { co_await leftToFinish([&] { return forgetPairing(&m_machine); }); });
}

// Uses nothing of the panel, so it can finish after the panel is gone. The machine must be alive
// when it starts.
QCoro::Task<> SetupWindow::forgetPairing(QPointer<MachineState> machine)
{
    co_await machine->pairing().forget();
    // The machine may be destroyed during the wait, which clears the QPointer.
    if (machine)
        co_await machine->reload();
}

// Takes away the browser tool and the website data the browser has stored. The reload comes last,
// so that the machine state reads the tools without it.
void SetupWindow::disconnectBrowser()
{
    Tools::remove(MachineState::browserTool().name);
    WebBrowser::instance().forgetWebsiteData();
    reloadMachine();
}

// Follows a change made directly through Grants or Tools. The rows are rebuilt on the machine
// state's signals, so a removed entry stays on screen until the state has been read again.
void SetupWindow::reloadMachine()
{
    m_scope.spawn([this]() -> ScopedTask { co_await leftToFinish([&] { return m_machine.reload(); }); });
}

} // namespace wexa
