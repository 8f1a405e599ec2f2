#include "fake_agent_service.h"

#include "fake_identity_service.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QQueue>
#include <QRandomGenerator>
#include <QSet>

#include <variant>

#include <mutex>

namespace wexa::fake {

namespace {

constexpr std::chrono::minutes kCodeLifetime { 10 };

// The name is fixed when the code is issued; the machine that pairs receives it and does not send
// its own.
struct PendingCode {
    QString machineName;
    QDeadlineTimer expiry;
};

FakeReply error(int status, const QString& text)
{
    return FakeReply::json(status, QJsonObject { { QStringLiteral("error"), text } });
}

QString randomCode()
{
    static const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    QString code;
    for (int i = 0; i < 4; ++i)
        code += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    code += QLatin1Char('-');
    code += QString::number(QRandomGenerator::global()->bounded(1000, 10000));
    return code;
}

QString randomKey()
{
    // The 24 bytes are filled as six 32-bit words, which covers the uninitialised buffer
    // completely. Being a multiple of three, they encode to 32 characters without padding, and the
    // URL variant avoids plus and slash.
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QStringLiteral("mk_") + QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

} // namespace

// The methods here take the mutex themselves, except machineFor(), whose caller must already hold
// it. The mutex is not recursive, so calling addCode() or completionList() with the lock held
// would deadlock.
struct FakeAgentService::State {
    mutable std::mutex mutex;
    QMap<QString, PendingCode> codes;
    QMap<QString, Machine> machinesByKey;
    // A revoked key keeps its entry in machinesByKey and is refused because it is also listed
    // here.
    QSet<QString> revokedKeys;
    // One queue serves all machines: whichever asks first with a valid key gets the next intent.
    QQueue<QJsonValue> intents;
    QList<Completion> completions;
    int nextMachine = 1;

    void addCode(const QString& code, const QString& machineName, bool lasting)
    {
        std::lock_guard lock(mutex);
        codes.insert(code,
            PendingCode { machineName,
                lasting ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(kCodeLifetime) });
    }

    // The machine behind the request's key, or the refusal to send.
    std::variant<Machine, FakeReply> machineFor(const FakeRequest& request) const
    {
        const QString key = request.bearerToken();
        const auto it = machinesByKey.constFind(key);
        if (key.isEmpty() || it == machinesByKey.constEnd() || revokedKeys.contains(key))
            return error(401, QStringLiteral("This machine key isn't valid."));
        // The machineId in the body must match the key only when asking for work. For completions
        // it is not compared, and complete() files them under the id that belongs to the key.
        if (request.json().value(QStringLiteral("machineId")).toString() != it->id
            && request.path == QLatin1String("/api/agent/next"))
            return error(403, QStringLiteral("That key belongs to another machine."));
        return *it;
    }

    FakeReply pair(const FakeRequest& request)
    {
        const QJsonObject body = request.json();
        const QString code = body.value(QStringLiteral("code")).toString();
        std::lock_guard lock(mutex);
        const auto pending = codes.constFind(code);
        // An unknown and an expired code get the same refusal, so a client cannot tell them apart.
        if (pending == codes.constEnd() || pending->expiry.hasExpired())
            return error(400, QStringLiteral("That code didn't work."));
        Machine machine { QStringLiteral("machine-%1").arg(nextMachine++), pending->machineName, randomKey(),
            body.value(QStringLiteral("platform")).toString(),
            body.value(QStringLiteral("agentVersion")).toString() };
        // The erase comes after the name has been copied, since it invalidates pending. It uses up
        // lasting codes too: lasting only means that they do not expire.
        codes.erase(pending);
        machinesByKey.insert(machine.apiKey, machine);
        return FakeReply::json(200,
            QJsonObject { { QStringLiteral("machineId"), machine.id },
                { QStringLiteral("machineName"), machine.name },
                { QStringLiteral("apiKey"), machine.apiKey } });
    }

    FakeReply next(const FakeRequest& request)
    {
        std::lock_guard lock(mutex);
        const auto machine = machineFor(request);
        if (const auto* refusal = std::get_if<FakeReply>(&machine))
            return *refusal;
        // An intent leaves the queue as it is handed out and is not offered again if no completion
        // follows. An empty queue answers at once with null instead of waiting.
        const QJsonValue intent = intents.isEmpty() ? QJsonValue(QJsonValue::Null) : intents.dequeue();
        return FakeReply::json(200, QJsonObject { { QStringLiteral("intent"), intent } });
    }

    FakeReply complete(const FakeRequest& request)
    {
        std::lock_guard lock(mutex);
        const auto machine = machineFor(request);
        if (const auto* refusal = std::get_if<FakeReply>(&machine))
            return *refusal;
        completions.append(Completion { std::get<Machine>(machine).id, request.json() });
        return FakeReply::json(200, QJsonObject { { QStringLiteral("ok"), true } });
    }

    QJsonArray completionList() const
    {
        std::lock_guard lock(mutex);
        QJsonArray list;
        for (const Completion& completion : completions) {
            QJsonObject entry = completion.body;
            // The id known from the key goes in last and replaces a machineId the body may carry.
            entry.insert(QStringLiteral("machineId"), completion.machineId);
            list.append(entry);
        }
        return list;
    }
};

FakeAgentService::FakeAgentService(FakeServer& server, const FakeIdentityService& identity)
    : m_state(std::make_shared<State>())
{
    const std::shared_ptr<State> state = m_state;
    // signedIn yields a refusal or nothing. This is the one route here that asks for an ID token;
    // the agent routes go by the code or the machine key.
    server.route("POST", QStringLiteral("/api/machines"),
        [state, signedIn = identity.requireIdToken()](const FakeRequest& request) {
            if (std::optional<FakeReply> refusal = signedIn(request))
                return *refusal;
            const QJsonValue name = request.json().value(QStringLiteral("name"));
            if (!name.isString() || name.toString().isEmpty())
                return error(400, QStringLiteral("Give the computer a name."));
            const QString code = randomCode();
            state->addCode(code, name.toString(), false);
            return FakeReply::json(200, QJsonObject { { QStringLiteral("code"), code } });
        });
    server.route("POST", QStringLiteral("/api/agent/pair"),
        [state](const FakeRequest& request) { return state->pair(request); });
    server.route("POST", QStringLiteral("/api/agent/next"),
        [state](const FakeRequest& request) { return state->next(request); });
    server.route("POST", QStringLiteral("/api/agent/complete"),
        [state](const FakeRequest& request) { return state->complete(request); });

    server.route("POST", QStringLiteral("/stand-in/agent/intents"), [state](const FakeRequest& request) {
        const QJsonDocument document = QJsonDocument::fromJson(request.body);
        if (!document.isObject())
            return error(400, QStringLiteral("An intent is a JSON object."));
        std::lock_guard lock(state->mutex);
        state->intents.enqueue(document.object());
        return FakeReply::json(200, QJsonObject { { QStringLiteral("queued"), int(state->intents.size()) } });
    });
    // A browser intent for a page: {"url", "action"} ("read" when absent).
    server.route("POST", QStringLiteral("/stand-in/agent/browse"), [state](const FakeRequest& request) {
        const QJsonObject asked = request.json();
        if (!asked.value(QStringLiteral("url")).isString())
            return error(400, QStringLiteral("A browser intent needs a \"url\"."));
        // The default also applies when action is present but is not a string.
        const QString action = asked.value(QStringLiteral("action")).toString(QStringLiteral("read"));
        const QString id = QStringLiteral("browse-%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        const QJsonObject intent { { QStringLiteral("id"), id },
            { QStringLiteral("verb"), QStringLiteral("browser") },
            { QStringLiteral("args"),
                QJsonObject { { QStringLiteral("url"), asked.value(QStringLiteral("url")) },
                    { QStringLiteral("action"), action } } },
            { QStringLiteral("summary"), QStringLiteral("Look at a page") } };
        std::lock_guard lock(state->mutex);
        state->intents.enqueue(intent);
        return FakeReply::json(200, QJsonObject { { QStringLiteral("id"), id } });
    });
    server.route("POST", QStringLiteral("/stand-in/agent/codes"), [state](const FakeRequest& request) {
        const QString name
            = request.json().value(QStringLiteral("name")).toString(QStringLiteral("Test computer"));
        const QString code = randomCode();
        state->addCode(code, name, false);
        return FakeReply::json(200, QJsonObject { { QStringLiteral("code"), code } });
    });
    server.route("GET", QStringLiteral("/stand-in/agent/completions"), [state](const FakeRequest&) {
        return FakeReply::json(
            200, QJsonObject { { QStringLiteral("completions"), state->completionList() } });
    });
}

FakeAgentService::~FakeAgentService() = default;

FakeServer::Guard FakeAgentService::exceptAgentPaths(FakeServer::Guard guard)
{
    return [guard = std::move(guard)](const FakeRequest& request) -> std::optional<FakeReply> {
        // Agent requests skip the wrapped guard because pair() checks a code and the other two a
        // machine key. The closing slash in the prefix keeps a path such as /api/agents under the
        // guard.
        if (request.path.startsWith(QLatin1String("/api/agent/")))
            return std::nullopt;
        return guard(request);
    };
}

QString FakeAgentService::issueCode(const QString& machineName, bool lasting)
{
    const QString code = randomCode();
    m_state->addCode(code, machineName, lasting);
    return code;
}

// Registers a machine without the exchange of a code; the returned apiKey is accepted at once.
FakeAgentService::Machine FakeAgentService::addMachine(const QString& name)
{
    std::lock_guard lock(m_state->mutex);
    Machine machine { QStringLiteral("machine-%1").arg(m_state->nextMachine++), name, randomKey(),
        QStringLiteral("linux"), QString() };
    m_state->machinesByKey.insert(machine.apiKey, machine);
    return machine;
}

void FakeAgentService::addCode(const QString& code, const QString& machineName, bool lasting)
{
    m_state->addCode(code, machineName, lasting);
}

void FakeAgentService::enqueue(const QJsonValue& intent)
{
    std::lock_guard lock(m_state->mutex);
    m_state->intents.enqueue(intent);
}

int FakeAgentService::queued() const
{
    std::lock_guard lock(m_state->mutex);
    return int(m_state->intents.size());
}

QList<FakeAgentService::Completion> FakeAgentService::completions() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->completions;
}

QList<FakeAgentService::Machine> FakeAgentService::machines() const
{
    std::lock_guard lock(m_state->mutex);
    // The map is sorted by key and keys are random, so the order says nothing about when machines
    // were added.
    return m_state->machinesByKey.values();
}

// Affects the machines known now. One that pairs afterwards gets a fresh key and is accepted.
void FakeAgentService::revokeKeys()
{
    std::lock_guard lock(m_state->mutex);
    for (auto it = m_state->machinesByKey.cbegin(); it != m_state->machinesByKey.cend(); ++it)
        m_state->revokedKeys.insert(it.key());
}

// The demo code does not expire, but a pairing or reset() removes it, so it has to be seeded again
// after either.
void FakeAgentService::seedDemo() { addCode(kDemoCode, QStringLiteral("Demo computer"), true); }

// nextMachine is left alone, so ids go on counting: after machine-3 comes machine-4, which cannot
// be mistaken for an earlier machine.
void FakeAgentService::reset()
{
    std::lock_guard lock(m_state->mutex);
    m_state->codes.clear();
    m_state->machinesByKey.clear();
    m_state->revokedKeys.clear();
    m_state->intents.clear();
    m_state->completions.clear();
}

// Reads everything under one lock so that the parts agree with each other. Pending codes are not
// included, so a code issued before saving is unknown to a fresh instance that loads the state.
QJsonObject FakeAgentService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonArray machines;
    for (const Machine& machine : std::as_const(m_state->machinesByKey))
        machines.append(QJsonObject { { QStringLiteral("id"), machine.id },
            { QStringLiteral("name"), machine.name }, { QStringLiteral("apiKey"), machine.apiKey },
            { QStringLiteral("platform"), machine.platform },
            { QStringLiteral("agentVersion"), machine.agentVersion } });
    QJsonArray intents;
    for (const QJsonValue& intent : std::as_const(m_state->intents))
        intents.append(intent);
    QJsonArray completions;
    for (const Completion& completion : std::as_const(m_state->completions))
        completions.append(QJsonObject { { QStringLiteral("machineId"), completion.machineId },
            { QStringLiteral("body"), completion.body } });
    return QJsonObject { { QStringLiteral("machines"), machines },
        { QStringLiteral("revokedKeys"), QJsonArray::fromStringList(m_state->revokedKeys.values()) },
        { QStringLiteral("intents"), intents }, { QStringLiteral("completions"), completions },
        { QStringLiteral("nextMachine"), m_state->nextMachine } };
}

// Replaces machines, revoked keys, intents and completions, but leaves pending codes as they are.
// Missing lists read as empty, so an empty object clears these four.
void FakeAgentService::loadState(const QJsonObject& state)
{
    std::lock_guard lock(m_state->mutex);
    m_state->machinesByKey.clear();
    for (const QJsonValue& value : state.value(QStringLiteral("machines")).toArray()) {
        const QJsonObject machine = value.toObject();
        const QString key = machine.value(QStringLiteral("apiKey")).toString();
        m_state->machinesByKey.insert(key,
            Machine { machine.value(QStringLiteral("id")).toString(),
                machine.value(QStringLiteral("name")).toString(), key,
                machine.value(QStringLiteral("platform")).toString(),
                machine.value(QStringLiteral("agentVersion")).toString() });
    }
    m_state->revokedKeys.clear();
    for (const QJsonValue& key : state.value(QStringLiteral("revokedKeys")).toArray())
        m_state->revokedKeys.insert(key.toString());
    m_state->intents.clear();
    for (const QJsonValue& intent : state.value(QStringLiteral("intents")).toArray())
        m_state->intents.enqueue(intent);
    m_state->completions.clear();
    for (const QJsonValue& value : state.value(QStringLiteral("completions")).toArray()) {
        const QJsonObject completion = value.toObject();
        m_state->completions.append(Completion { completion.value(QStringLiteral("machineId")).toString(),
            completion.value(QStringLiteral("body")).toObject() });
    }
    // The larger counter wins, so ids already given out do not come round again: with 5 here and 3
    // saved it stays 5. A missing value reads as 0 and changes nothing.
    m_state->nextMachine = std::max(m_state->nextMachine, state.value(QStringLiteral("nextMachine")).toInt());
}

} // namespace wexa::fake
