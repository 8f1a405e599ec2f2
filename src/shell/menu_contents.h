#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace wexa {

class Dot;
class MachineState;
class MenuRow;
class UpdaterBridge;

// The tray popover's content: the wordmark, what this computer's agent is
// doing, and the commands. Follows the machine state as it changes.
class MenuContents : public QWidget {
    Q_OBJECT

public:
    MenuContents(std::function<void()> askNow, MachineState& machine, const UpdaterBridge& updater,
        std::function<void()> openSetup, std::function<void()> quit, QWidget* parent = nullptr);

    // The status line for the machine state as it is now.
    QString status() const;
    // Whether pausing or starting the agent can do anything: it is paired,
    // and its key was not refused (starting again would be refused again).
    static bool offersPause(const MachineState& machine);
    QList<MenuRow*> rows() const;
    bool dotShowsWorking() const { return m_dotWorking; }
    // What "Check for updates" said, empty until it is chosen.
    QString updateNote() const;
    // The client is quitting and waits for changes still on their way: the
    // status line says so.
    void showFinishing();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    MachineState& m_machine;
    QLabel* m_status;
    Dot* m_dot;
    bool m_dotWorking = false;
    bool m_finishing = false;
    QLabel* m_updateNote;
    MenuRow* m_pause;
    MenuRow* m_setup;
    QList<MenuRow*> m_rows;
};

} // namespace wexa
