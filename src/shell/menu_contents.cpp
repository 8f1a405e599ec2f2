/*
 * Builds the tray popover's column of labels and rows and keeps it in step with the machine state.
 * The constructor lays everything out once, wires each row to its action and ends with a first
 * refresh. After that, five change signals of the machine state lead back to refresh, which
 * rewrites the status line, the dot and the pause and setup rows together. Rows are hidden rather
 * than removed, so the row list is filtered each time it is asked for.
 */
#include "shell/menu_contents.h"

#include "agent/machine_state.h"
#include "client/wexa_mac_config.h"
#include "platform/hotkey_route.h"
#include "platform/url_opener.h"
#include "shell/finishing_card.h"
#include "shell/menu_row.h"
#include "shell/updater_bridge.h"
#include "ui/dot.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace wexa {

namespace {

// The plural only adds an "s", so the noun has to be a regular one: 1 gives "1 folder", 0 gives "0
// folders".
QString counted(qsizetype count, const QString& noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    // HexArgb keeps the colour's alpha, which a plain name() would drop.
    line->setStyleSheet(QStringLiteral("background: %1;").arg(WexaMacTheme::border().name(QColor::HexArgb)));
    return line;
}

} // namespace

// Holds machine by reference and captures updater by reference in a click handler, so both must
// outlive this widget. The three callbacks are called unchecked, so none may be empty.
MenuContents::MenuContents(std::function<void()> askNow, MachineState& machine, const UpdaterBridge& updater,
    std::function<void()> openSetup, std::function<void()> quit, QWidget* parent)
    : QWidget(parent)
    , m_machine(machine)
    , m_status(new QLabel(this))
    , m_dot(new Dot(7, WexaMacTheme::secondary(), this))
    , m_updateNote(new QLabel(this))
    , m_pause(new MenuRow(QStringLiteral("Pause"), QStringLiteral("pause"), {}, this))
    , m_setup(new MenuRow(QStringLiteral("Folders and tools\u2026"), QStringLiteral("gear"), {}, this))
{
    setFixedWidth(268);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 12, 14, 6);
    header->setSpacing(9);
    auto* wordmark = new QLabel(QStringLiteral("wexa"), this);
    wordmark->setFont(WexaMacTheme::titleFont(17));
    wordmark->setStyleSheet(QStringLiteral("color: %1;").arg(WexaMacTheme::gold().name()));
    header->addWidget(wordmark);
    header->addStretch();
    header->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addLayout(header);

    // The status contains the machine's name, which QLabel could otherwise take for rich text.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setFont(WexaMacTheme::font(12));
    m_status->setStyleSheet(QStringLiteral("color: %1; padding: 0 14px 10px 14px;")
                                .arg(WexaMacTheme::secondary().name(QColor::HexArgb)));
    layout->addWidget(m_status);
    layout->addWidget(divider(this));

    // The shortcut text is read now and again on each change. The row is the connection's context,
    // so the handler goes away with it.
    auto* ask = new MenuRow(
        QStringLiteral("Ask Wexa"), QStringLiteral("sparkles"), HotkeyRoute::instance().shortcutText(), this);
    // Named as the desktop delivers it: the key it bound, or the command.
    connect(&HotkeyRoute::instance(), &HotkeyRoute::changed, ask,
        [ask] { ask->setShortcut(HotkeyRoute::instance().shortcutText()); });
    auto* web
        = new MenuRow(QStringLiteral("Open Wexa on the web"), QStringLiteral("arrow-up-right"), {}, this);
    auto* updates
        = new MenuRow(QStringLiteral("Check for updates"), QStringLiteral("arrow-down-circle"), {}, this);
    auto* quitRow = new MenuRow(QStringLiteral("Quit"), QStringLiteral("power"), {}, this);
    // Display order, which rows() keeps. The layout is filled separately, because a divider and
    // the update note sit between the rows.
    m_rows = { m_pause, ask, m_setup, web, updates, quitRow };
    for (MenuRow* row : { m_pause, ask, m_setup, web })
        layout->addWidget(row);
    layout->addWidget(divider(this));
    layout->addWidget(updates);
    // Told inside the popover: another window would close it.
    m_updateNote->setObjectName(QStringLiteral("updateNote"));
    m_updateNote->setWordWrap(true);
    m_updateNote->setFont(WexaMacTheme::font(11.5));
    // The left padding of 38 lines the note up with the row titles, which MenuRow starts at 14 +
    // 15 + 9.
    m_updateNote->setStyleSheet(QStringLiteral("color: %1; padding: 0 14px 6px 38px;")
                                    .arg(WexaMacTheme::secondary().name(QColor::HexArgb)));
    m_updateNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays hidden until the first check; updateNote() reads this flag to answer empty.
    m_updateNote->hide();
    layout->addWidget(m_updateNote);
    layout->addWidget(quitRow);

    // The state is asked at the click, not taken from the row's label.
    connect(m_pause, &MenuRow::clicked, this, [this] {
        if (m_machine.working())
            m_machine.stop();
        else
            m_machine.start();
    });
    connect(ask, &MenuRow::clicked, this, [askNow = std::move(askNow)] { askNow(); });
    connect(m_setup, &MenuRow::clicked, this, [openSetup = std::move(openSetup)] { openSetup(); });
    connect(web, &MenuRow::clicked, this, [web] { UrlOpener::instance().openAt(WexaMacConfig::web(), web); });
    // The answer comes back as text and replaces that of an earlier check.
    connect(updates, &MenuRow::clicked, this, [this, &updater] {
        m_updateNote->setText(updater.checkForUpdates());
        m_updateNote->show();
        // The popover fits itself to the new height where its icon lets it.
        adjustSize();
    });
    connect(quitRow, &MenuRow::clicked, this, [quit = std::move(quit)] { quit(); });

    // The braced list compiles only while these signals share one signature.
    for (auto signal : { &MachineState::credentialsChanged, &MachineState::workingChanged,
             &MachineState::foldersChanged, &MachineState::toolsChanged, &MachineState::problemChanged })
        connect(&m_machine, signal, this, &MenuContents::refresh);
    refresh();
}

// The order of the tests is the precedence: missing credentials come before everything, and
// running work comes before a stored problem. A machine "desk" working with 1 folder and 3 tools
// reads "Working as desk — 1 folder, 3 tools."
QString MenuContents::status() const
{
    if (!m_machine.credentials())
        return QStringLiteral(
            "Not connected yet. Connect this computer and Wexa can reach what only lives here.");
    if (m_machine.working()) {
        return QStringLiteral("Working as %1 \u2014 %2, %3.")
            .arg(m_machine.machineName(), counted(m_machine.folders().size(), QStringLiteral("folder")),
                counted(m_machine.tools().size(), QStringLiteral("tool")));
    }
    // A refused key ended the loop: saying "Paused" would hide why.
    if (m_machine.problem() == MachineState::kKeyRefused)
        return MachineState::kKeyRefused;
    return QStringLiteral("Paused. Nothing will run on this computer until you start it again.");
}

bool MenuContents::offersPause(const MachineState& machine)
{
    return machine.credentials() && machine.problem() != MachineState::kKeyRefused;
}

// isHidden() is the note's own flag, so the text is still reported while the popover is closed,
// when isVisible() would be false.
QString MenuContents::updateNote() const
{
    return m_updateNote->isHidden() ? QString() : m_updateNote->text();
}

QList<MenuRow*> MenuContents::rows() const
{
    QList<MenuRow*> shown;
    for (MenuRow* row : m_rows) {
        if (!row->isHidden())
            shown.append(row);
    }
    return shown;
}

// Nothing clears the flag, so later machine changes still move the dot and the rows but no longer
// the status text.
void MenuContents::showFinishing()
{
    m_finishing = true;
    refresh();
}

// Works everything out from the current state, not from the signal that arrived, so signals may
// repeat or come in any order.
void MenuContents::refresh()
{
    // A refused key is as good as none: the computer has to be connected again.
    const bool paired = offersPause(m_machine);
    const bool working = m_machine.working();
    m_status->setText(m_finishing ? FinishingCard::kText : status());
    // Kept beside the dot so that dotShowsWorking() can answer from this class.
    m_dotWorking = working;
    m_dot->setColor(working ? WexaMacTheme::good() : WexaMacTheme::secondary());
    // After a refused key, paired is false: this row disappears and the setup row below turns into
    // "Connect this computer…".
    m_pause->setVisible(paired);
    m_pause->setText(working ? QStringLiteral("Pause") : QStringLiteral("Start working"));
    m_pause->setIcon(working ? QStringLiteral("pause") : QStringLiteral("play"));
    m_setup->setText(
        paired ? QStringLiteral("Folders and tools\u2026") : QStringLiteral("Connect this computer\u2026"));
    // A status that wraps differently or a hidden pause row changes the height needed.
    adjustSize();
}

void MenuContents::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WexaBackground::paint(painter, rect());
}

} // namespace wexa
