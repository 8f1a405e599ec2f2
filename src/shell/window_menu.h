#pragma once

#include <QMenuBar>

#include <functional>

class QAction;

namespace wexa {

class MachineState;

// The main window's menu on a desktop with no tray to hold the client's icon:
// what the tray's popover offers (pause or start the agent, ask, the web
// application, quit), so that the window alone reaches all of it.
class WindowMenu : public QMenuBar {
    Q_OBJECT

public:
    // quit: the window's quit action (Ctrl+Q), which it keeps.
    WindowMenu(MachineState& machine, std::function<void()> askNow, QAction* quit, QWidget* parent = nullptr);

    QAction* pauseAction() const { return m_pause; }
    QAction* askAction() const { return m_ask; }

private:
    void refresh();

    MachineState& m_machine;
    QAction* m_pause;
    QAction* m_ask;
};

} // namespace wexa
