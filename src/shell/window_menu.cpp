#include "shell/window_menu.h"

#include "agent/machine_state.h"
#include "client/wexa_mac_config.h"
#include "platform/hotkey_route.h"
#include "platform/url_opener.h"
#include "shell/menu_contents.h"

#include <QMenu>

namespace wexa {

WindowMenu::WindowMenu(MachineState& machine, std::function<void()> askNow, QAction* quit, QWidget* parent)
    : QMenuBar(parent)
    , m_machine(machine)
{
    // Alt+W opens it, as the desktop's menus open.
    QMenu* menu = addMenu(QStringLiteral("&Wexa"));
    m_pause = menu->addAction(QStringLiteral("Pause"));
    connect(m_pause, &QAction::triggered, this, [this] {
        if (m_machine.working())
            m_machine.stop();
        else
            m_machine.start();
    });
    m_ask = menu->addAction(QStringLiteral("Ask Wexa"));
    connect(m_ask, &QAction::triggered, this, [askNow = std::move(askNow)] { askNow(); });
    QAction* web = menu->addAction(QStringLiteral("Open Wexa on the web"));
    // The menu is closed by then: a note stands in the window.
    connect(web, &QAction::triggered, this,
        [this] { UrlOpener::instance().openAt(WexaMacConfig::web(), window()); });
    menu->addSeparator();
    menu->addAction(quit);

    for (auto signal :
        { &MachineState::credentialsChanged, &MachineState::workingChanged, &MachineState::problemChanged })
        connect(&m_machine, signal, this, &WindowMenu::refresh);
    connect(&HotkeyRoute::instance(), &HotkeyRoute::changed, this, &WindowMenu::refresh);
    refresh();
}

void WindowMenu::refresh()
{
    m_pause->setVisible(MenuContents::offersPause(m_machine));
    m_pause->setText(m_machine.working() ? QStringLiteral("Pause") : QStringLiteral("Start working"));
    // The global key is the desktop's, not the window's: named, not bound here.
    m_ask->setText(QStringLiteral("Ask Wexa\t") + HotkeyRoute::instance().shortcutText());
}

} // namespace wexa
