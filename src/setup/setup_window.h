#pragma once

#include "core/task_scope.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace wexa {

class BrowserAccessSection;
class Card;
class ConnectSection;
class Dot;
class MachineState;
class ScreenAccessSection;
class Session;
class SetupListRow;
class UrlOpener;

// The "This computer" panel: pairing this computer by code, or, once paired,
// the machine with its Disconnect, the granted folders and the declared
// tools; then the agent's browser and screen access. It keeps nothing of its
// own but the typed code and whether a pairing runs: everything it shows
// comes from the machine state, and every change goes through the machine
// state, the pairing, or the folder and tool lists, after which it reloads
// the machine state.
//
// The hidden browser's website data is forgotten through
// WebBrowser::instance(), and the screen permission read through
// ScreenPermission::instance(), both installed by the application.
class SetupWindow : public QWidget {
    Q_OBJECT

public:
    static inline const QString kPairedNote = QStringLiteral(
        "This computer is connected. Wexa can reach what you've given it here \u2014 and nothing else.");
    static inline const QString kUnpairedNote
        = QStringLiteral("Connect this computer so Wexa can reach the things that only live on it.");
    static inline const QString kWorking
        = QStringLiteral("Working \u2014 watching for anything Wexa needs done here");
    static inline const QString kNoFolders
        = QStringLiteral("None yet. Wexa can't see any of this computer until you add one.");
    static inline const QString kNoTools
        = QStringLiteral("None yet. Wexa can't run anything on this computer.");
    static inline const QString kAsksFirst = QStringLiteral(" \u2014 always asks you first");

    // session: the signed-in session, which none of the panel's actions use.
    SetupWindow(MachineState& machine, Session& session, UrlOpener& opener, QWidget* parent = nullptr);
    ~SetupWindow() override;

    // Inside a page that scrolls already: the panel grows with its content
    // instead of scrolling on its own.
    void setGrowsWithContent(bool grows);

    // Whether the paired face shows (else the connect section).
    bool showsPaired() const;
    bool isPairing() const { return m_pairing; }

    ConnectSection* connectSection() const { return m_connect; }
    BrowserAccessSection* browserSection() const { return m_browser; }
    ScreenAccessSection* screenSection() const { return m_screen; }
    QLabel* note() const { return m_note; }
    QLabel* machineName() const { return m_machineName; }
    QLabel* machineStatus() const { return m_machineStatus; }
    QWidget* disconnectButton() const { return m_disconnect; }
    QList<SetupListRow*> folderRows() const;
    QList<SetupListRow*> toolRows() const;
    QLabel* foldersEmpty() const { return m_foldersEmpty; }
    QLabel* toolsEmpty() const { return m_toolsEmpty; }
    QWidget* addFolderButton() const;
    QWidget* permitToolButton() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Card* makeMachineCard();
    Card* makeFoldersCard();
    Card* makeToolsCard();
    void refresh();
    void refreshFolders();
    void refreshTools();
    void submit(QString code);
    void disconnectMachine();
    // Forgets the pairing and reloads the machine state, which outlives the panel.
    static QCoro::Task<> forgetPairing(QPointer<MachineState> machine);
    void disconnectBrowser();
    void reloadMachine();
    void fitContent();

    MachineState& m_machine;
    Session& m_session;
    UrlOpener& m_opener;
    bool m_pairing = false;
    bool m_growsWithContent = false;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QLabel* m_note;
    ConnectSection* m_connect;
    QWidget* m_paired;
    Dot* m_dot;
    QLabel* m_machineName;
    QLabel* m_machineStatus;
    QWidget* m_disconnect;
    Card* m_folders;
    Card* m_tools;
    QLabel* m_foldersEmpty;
    QLabel* m_toolsEmpty;
    BrowserAccessSection* m_browser;
    ScreenAccessSection* m_screen;
    TaskScope m_scope;
};

} // namespace wexa
