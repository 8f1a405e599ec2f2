#pragma once

#include "agent/list_file.h"
#include "agent/pairing.h"
#include "agent/tool.h"
#include "core/task_scope.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

namespace wexa {

class Agent;
class Clock;
class FileChooser;
class Keychain;
class Session;

// This computer's agent as the user interface sees and steers it: whether it
// is paired and under which name, the granted folders and declared tools,
// whether the work loop runs, and the last problem to show. One lives on the
// main thread for the life of the process.
class MachineState : public QObject {
    Q_OBJECT

public:
    enum class PairResult { Paired, CodeRefused, NotStored };

    static inline const QString kUnpairedName = QStringLiteral("This computer");
    static inline const QString kCodeRefused = QStringLiteral(
        "That code didn't work. Codes last ten minutes and can only be used once — generate another in "
        "Wexa and try again.");
    static inline const QString kNotAuthorised
        = QStringLiteral("Signed in, but couldn't authorise this computer. Try again in a moment.");
    static inline const QString kNotATool = QStringLiteral("That file isn't a tool description.");
    static inline const QString kKeyRefused
        = QStringLiteral("This computer's key was refused. Connect it again.");
    static inline const QString kNotStored = QStringLiteral(
        "This computer was connected, but the keyring wouldn't keep its key. Unlock the keyring and try "
        "again with a new code.");
    static inline const QString kPaused = QStringLiteral("Paused");
    static constexpr std::chrono::seconds kRegisterTimeout { 60 };

    // keychain: the agent's own (wexa::build::kAgentKeychainService).
    // Loads the stored state and, when this computer is paired, starts the
    // work loop at once.
    MachineState(Keychain& keychain, FileChooser& chooser, Clock& clock, QObject* parent = nullptr);
    ~MachineState() override;

    const std::optional<Pairing::Credentials>& credentials() const { return m_credentials; }
    const QStringList& folders() const { return m_folders; }
    const QList<Tool>& tools() const { return m_tools; }
    bool working() const { return m_working; }
    const std::optional<QString>& problem() const { return m_problem; }
    const std::optional<QString>& lastActivity() const { return m_lastActivity; }
    // The paired name, or "This computer".
    QString machineName() const;
    // Whether a tool named "browser" is declared.
    bool browserConnected() const;

    Pairing& pairing() { return m_pairing; }

    // Reads the credentials, the granted folders and the declared tools again.
    QCoro::Task<> reload();
    // Completes once the state stored at construction has been read.
    QCoro::Task<> loaded();

    // Starts the work loop when paired and not running.
    void start();
    // Pauses: ends the loop's pause or poll at once; a tool that is running
    // finishes and is reported first. Nothing is stored.
    void stop();

    // Pairs with a code; a loop that runs goes on with the new credentials.
    QCoro::Task<PairResult> pair(QString code);
    // Registers this computer with the signed-in user's account and pairs it
    // with the code the service returns.
    QCoro::Task<> registerThisMac(Session* session);
    // Asks the user for a folder to grant.
    QCoro::Task<> grantFolder();
    // Asks the user for a tool description file and declares its tools.
    QCoro::Task<> addTool();
    // Declares the built-in browser tool unless a tool named "browser" exists.
    void connectBrowser();

    static Tool browserTool();
    // The name this computer registers under.
    static QString hostName();

Q_SIGNALS:
    void credentialsChanged();
    void foldersChanged();
    void toolsChanged();
    void workingChanged();
    void problemChanged();
    void lastActivityChanged();
    // A work loop has ended (the current one or one stopped before).
    void loopEnded();
    // The state stored at construction has been read.
    void loadFinished();

private:
    ScopedTask runLoop(Agent* agent);
    ScopedTask startUp();
    void reloadLists();
    void noteWrite(const ListWrite& write, const QString& what);
    void setCredentials(std::optional<Pairing::Credentials> credentials);
    void setWorking(bool working);
    void setProblem(std::optional<QString> problem);
    void setLastActivity(std::optional<QString> activity);

    FileChooser& m_chooser;
    Clock& m_clock;
    // Made on first use: a launch with nothing to send loads no network stack.
    QNetworkAccessManager& network();

    std::unique_ptr<QNetworkAccessManager> m_network;
    Pairing m_pairing;
    std::optional<Pairing::Credentials> m_credentials;
    QStringList m_folders;
    QList<Tool> m_tools;
    bool m_working = false;
    std::optional<QString> m_problem;
    std::optional<QString> m_lastActivity;
    QPointer<Agent> m_agent;
    bool m_loaded = false;
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa
