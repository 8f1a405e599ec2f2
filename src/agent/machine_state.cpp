/*
 * Keeps the user interface's view of this computer's agent in step with what is stored, and
 * starts, stops and replaces the work loop. Changes go to the keychain or a list file first and
 * are then read back through reload() or reloadLists(), so the members follow what is stored.
 * m_agent names the current loop: it is cleared before cancel(), and runLoop() compares it with
 * its own agent to learn whether it may still change the state. Coroutines returned to callers
 * guard members with a QPointer after waiting, while startUp() and runLoop() belong to m_scope.
 */
#include "agent/machine_state.h"

#include "agent/agent.h"
#include "agent/agent_version.h"
#include "agent/grants.h"
#include "agent/tools.h"
#include "client/json_decode.h"
#include "client/service_transport.h"
#include "client/session.h"
#include "client/wexa_mac_config.h"
#include "core/clock.h"
#include "core/file_chooser.h"

#include <QCoroSignal>
#include <QFile>
#include <QJsonDocument>
#include <QSysInfo>

namespace wexa {

namespace {

const QString kToolsUnreadable
    = QStringLiteral("The saved tools couldn't be read, so they were kept in %1 and a new list was started.");
const QString kFoldersUnreadable = QStringLiteral(
    "The saved folders couldn't be read, so they were kept in %1 and a new list was started.");

// Runs an agent's loop, then deletes the agent, with or without its state.
QCoro::Task<> runToEnd(Agent* agent)
{
    co_await agent->run();
    // Deletion waits for the event loop, so runLoop() can still compare m_agent with this agent; a
    // plain delete would have emptied that QPointer and left working() true.
    agent->deleteLater();
}

} // namespace

// m_pairing gets a lambda that asks for the network manager, not the manager itself, so building
// it creates none. m_network is declared before m_pairing and so is destroyed after it.
MachineState::MachineState(Keychain& keychain, FileChooser& chooser, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_chooser(chooser)
    , m_clock(clock)
    , m_pairing(keychain, NetworkSource([this]() -> QNetworkAccessManager& { return network(); }))
{
    m_scope.start(startUp());
}

QNetworkAccessManager& MachineState::network()
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return *m_network;
}

MachineState::~MachineState()
{
    // The loop ends by itself once any tool it runs has been reported.
    if (m_agent)
        m_agent->cancel();
}

ScopedTask MachineState::startUp()
{
    co_await reload();
    // Set before the signal, so a loaded() call made from a slot returns at once. start() also
    // comes first: whoever waited finds working() already true on a paired computer.
    m_loaded = true;
    start();
    Q_EMIT loadFinished();
}

QCoro::Task<> MachineState::loaded()
{
    // loadFinished is emitted once, so waiting for it after the load would never end.
    if (!m_loaded)
        co_await qCoro(this, &MachineState::loadFinished);
}

QString MachineState::machineName() const
{
    return m_credentials ? m_credentials->machineName : kUnpairedName;
}

bool MachineState::browserConnected() const
{
    return std::any_of(m_tools.cbegin(), m_tools.cend(),
        [](const Tool& tool) { return tool.name == QLatin1String("browser"); });
}

QCoro::Task<> MachineState::reload()
{
    QPointer self(this);
    std::optional<Pairing::Credentials> credentials = co_await m_pairing.stored();
    if (!self)
        co_return;
    setCredentials(std::move(credentials));
    reloadLists();
}

// Lists are compared before they are stored, so an unchanged file emits nothing. Each member is
// set before its signal, but a slot on foldersChanged still sees the earlier tools.
void MachineState::reloadLists()
{
    const QStringList folders = Grants::folders();
    if (folders != m_folders) {
        m_folders = folders;
        Q_EMIT foldersChanged();
    }
    const QList<Tool> tools = Tools::read();
    if (tools != m_tools) {
        m_tools = tools;
        Q_EMIT toolsChanged();
    }
}

void MachineState::start()
{
    // stop() clears m_agent at once, so a start right after it makes a new agent even while the
    // old one finishes its tool.
    if (!m_credentials || m_agent)
        return;
    setWorking(true);
    auto* agent = new Agent(
        { WexaMacConfig::api(), m_credentials->apiKey, m_credentials->machineId, AgentVersion::text() },
        m_clock);
    m_agent = agent;
    // An agent replaced by pair() may still report its old key as refused; the comparison keeps
    // that from showing against the new credentials.
    connect(agent, &Agent::keyRefused, this, [this, agent] {
        if (m_agent == agent)
            setProblem(kKeyRefused);
    });
    setLastActivity(QStringLiteral("Watching for work as ") + machineName());
    m_scope.start(runLoop(agent));
}

ScopedTask MachineState::runLoop(Agent* agent)
{
    // The agent's loop is its own: it reports a tool that is running after
    // this state is gone, and its requests are not this task's to abort.
    auto running = [agent] {
        // A QCoro task runs up to its first suspension when called, so the loop begins while none
        // is in scope.
        const Cancellation::Current none(nullptr);
        return runToEnd(agent);
    }();
    co_await std::move(running);
    // A loop stopped before a newer start leaves the newer one's state alone.
    if (m_agent == agent) {
        m_agent.clear();
        setWorking(false);
    }
    Q_EMIT loopEnded();
}

void MachineState::stop()
{
    // Cleared first, so that runLoop() sees a loop that is no longer current, even if cancel()
    // ends it on the spot. The state is therefore updated here rather than there.
    if (Agent* agent = m_agent) {
        m_agent.clear();
        agent->cancel();
    }
    setWorking(false);
    setLastActivity(kPaused);
}

QCoro::Task<MachineState::PairResult> MachineState::pair(QString code)
{
    QPointer self(this);
    setProblem(std::nullopt);
    const Pairing::Outcome outcome
        = co_await m_pairing.pair(code, WexaMacConfig::api(), AgentVersion::text());
    if (!self)
        co_return PairResult::CodeRefused;
    // Both failures return before the reload, so a loop that already runs goes on with its old
    // credentials.
    if (outcome == Pairing::Outcome::Refused) {
        setProblem(kCodeRefused);
        co_return PairResult::CodeRefused;
    }
    if (outcome == Pairing::Outcome::NotStored) {
        setProblem(kNotStored);
        co_return PairResult::NotStored;
    }
    co_await reload();
    if (!self)
        co_return PairResult::Paired;
    // A loop already running was made with the old credentials.
    if (Agent* old = m_agent) {
        // Needed before start(), which does nothing while m_agent is set. working() stays true
        // through the swap, since runLoop() leaves the state alone for the old agent.
        m_agent.clear();
        old->cancel();
    }
    start();
    co_return PairResult::Paired;
}

QCoro::Task<> MachineState::registerThisMac(Session* session)
{
    QPointer self(this);
    QPointer<Session> signedIn(session);
    setProblem(std::nullopt);
    if (!signedIn) {
        setProblem(kNotAuthorised);
        co_return;
    }
    const QJsonObject body { { QStringLiteral("name"), hostName() } };
    ServiceTransport::Request request {
        .method = "POST",
        .path = QStringLiteral("/api/machines"),
        .timeout = kRegisterTimeout,
        .contentType = "application/json",
        .body = QJsonDocument(body).toJson(QJsonDocument::Compact),
        .refusal = ServiceTransport::Refusal::AlwaysFixedText,
        .fixedText = kNotAuthorised,
    };
    const ServiceTransport transport(*signedIn);
    const auto reply = co_await transport.exchange(std::move(request));
    if (!self)
        co_return;
    // The service answers a registration with 200 and the code; any other
    // answer, another success status included, registers nothing.
    if (!reply || reply->status != 200) {
        setProblem(kNotAuthorised);
        co_return;
    }
    const std::optional<QString> code = decodeEnvelope<QString>(reply->body, "code");
    if (!code) {
        setProblem(kNotAuthorised);
        co_return;
    }
    // pair() clears and sets the problem itself, so its result needs no handling here.
    co_await pair(*code);
}

QCoro::Task<> MachineState::grantFolder()
{
    QPointer self(this);
    // Requests are named rather than built inside the co_await: GCC 12
    // destroys such temporaries twice.
    FileChooser::Request request { FileChooser::Kind::Folder, QStringLiteral("Give Wexa this folder"),
        QStringLiteral("Wexa will be able to search and read inside this folder — and nowhere else.") };
    const std::optional<QString> folder = co_await m_chooser.choose(std::move(request));
    if (!self || !folder || folder->isEmpty())
        co_return;
    noteWrite(Grants::add(*folder), kFoldersUnreadable);
    reloadLists();
}

QCoro::Task<> MachineState::addTool()
{
    QPointer self(this);
    FileChooser::Request request { FileChooser::Kind::JsonFile, QStringLiteral("Permit"),
        QStringLiteral(
            "Choose a tool description. Wexa will be able to run this one program, with the arguments "
            "it declares — and nothing else.") };
    const std::optional<QString> path = co_await m_chooser.choose(std::move(request));
    if (!self || !path || path->isEmpty())
        co_return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        co_return;
    const std::optional<QList<Tool>> added = Tools::decodeDescription(file.readAll());
    if (!added) {
        setProblem(kNotATool);
        co_return;
    }
    // A tool named like one of the new ones is replaced (and moves to the end).
    QList<Tool> tools = Tools::read();
    // With a, b and c saved and b and d in the file, a and c stay and the list becomes a, c, b, d.
    tools.removeIf([&](const Tool& tool) {
        return std::any_of(
            added->cbegin(), added->cend(), [&](const Tool& other) { return other.name == tool.name; });
    });
    tools.append(*added);
    noteWrite(Tools::write(tools), kToolsUnreadable);
    reloadLists();
}

void MachineState::connectBrowser()
{
    if (browserConnected())
        return;
    // Read afresh rather than copied from m_tools, so entries written to the file since the last
    // reload are kept.
    QList<Tool> tools = Tools::read();
    tools.append(browserTool());
    noteWrite(Tools::write(tools), kToolsUnreadable);
    reloadLists();
}

void MachineState::noteWrite(const ListWrite& write, const QString& what)
{
    if (write.keptAside)
        setProblem(what.arg(*write.keptAside));
}

Tool MachineState::browserTool()
{
    Tool tool;
    tool.kind = Tool::kBrowserKind;
    // Must match the name browserConnected() looks for; otherwise connectBrowser() would append
    // another entry at each call.
    tool.name = QStringLiteral("browser");
    tool.description = QStringLiteral(
        "Open a web page in Wexa's own browser and read it, or list what can be typed into it. Use for "
        "anything that only exists on a website — a booking site, a portal, a supplier's page. Wexa reads "
        "and reports; it never submits a form, and a page asking for a human check is handed back.");
    tool.args = {
        { QStringLiteral("action"), QStringLiteral("text"), true,
            QStringLiteral("\"read\" to report what is on the page, or \"fields\" to list what can be filled "
                           "in.") },
        { QStringLiteral("url"), QStringLiteral("text"), true, QStringLiteral("The web address.") },
    };
    tool.reversible = true;
    tool.artifact = QStringLiteral("The page's text and a screenshot of it.");
    tool.timeout = 60;
    return tool;
}

QString MachineState::hostName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? kUnpairedName : name;
}

void MachineState::setCredentials(std::optional<Pairing::Credentials> credentials)
{
    if (credentials == m_credentials)
        return;
    m_credentials = std::move(credentials);
    Q_EMIT credentialsChanged();
}

void MachineState::setWorking(bool working)
{
    if (working == m_working)
        return;
    m_working = working;
    Q_EMIT workingChanged();
}

// A repeated text emits nothing. pair() clears the problem first, so a second refused code goes
// from text to none to text and is signalled twice.
void MachineState::setProblem(std::optional<QString> problem)
{
    if (problem == m_problem)
        return;
    m_problem = std::move(problem);
    Q_EMIT problemChanged();
}

void MachineState::setLastActivity(std::optional<QString> activity)
{
    if (activity == m_lastActivity)
        return;
    m_lastActivity = std::move(activity);
    Q_EMIT lastActivityChanged();
}

} // namespace wexa
