#include "agent/agent.h"

#include "agent/agent_log.h"
#include "agent/runner.h"
#include "agent/tools.h"
#include "client/json_decode.h"
#include "client/owned_reply.h"
#include "client/service_address.h"
#include "core/clock.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QJsonDocument>

#include <mutex>

namespace wexa {

namespace {

const QString kNoBrowser = QStringLiteral("The browser isn't available on this machine right now.");

std::mutex browserMutex;
Agent::BrowserHook& browserHook()
{
    static Agent::BrowserHook hook;
    return hook;
}

// One wait for the browser's answer: the answer, or the end of the wait,
// whichever comes first.
class BrowserAnswer : public QObject {
    Q_OBJECT

public:
    using Answer = Result<Agent::Args, QString>;

    void give(Answer answer)
    {
        if (m_answer)
            return;
        m_answer = std::move(answer);
        Q_EMIT given();
    }
    const std::optional<Answer>& answer() const { return m_answer; }

Q_SIGNALS:
    void given();

private:
    std::optional<Answer> m_answer;
};

// Asks the browser, and hands its answer on to the wait should it still be
// there. The hook is kept here: the answer may come after the wait is over.
QCoro::Task<> browse(Agent::BrowserHook hook, Agent::Args args, QPointer<BrowserAnswer> wait)
{
    auto browsing = hook(std::move(args));
    BrowserAnswer::Answer answer = co_await std::move(browsing);
    if (wait)
        wait->give(std::move(answer));
}

QJsonObject textObject(const Agent::Args& map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

Agent::Agent(Settings settings, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_clock(clock)
{
}

void Agent::setBrowser(BrowserHook hook)
{
    std::lock_guard lock(browserMutex);
    browserHook() = std::move(hook);
}

Agent::BrowserHook Agent::browser()
{
    std::lock_guard lock(browserMutex);
    return browserHook();
}

std::chrono::seconds Agent::idlePause(int idleStreak)
{
    return std::chrono::seconds(std::min((idleStreak + 1) * 5, 60));
}

QCoro::Task<> Agent::run()
{
    while (!m_cancelled) {
        const bool worked = co_await tick();
        if (m_keyRefused) {
            Q_EMIT keyRefused();
            co_return;
        }
        if (m_cancelled)
            co_return;
        if (worked) {
            m_idleStreak = 0;
            co_await pause(kPauseAfterWork);
        } else {
            m_idleStreak = std::min(m_idleStreak + 1, kLongestIdleStreak);
            co_await pause(idlePause(m_idleStreak));
        }
    }
}

void Agent::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_poll)
        m_poll->abort();
    // Queued: the loop must not resume, and perhaps end, inside the caller.
    ++m_pauseGeneration;
    QMetaObject::invokeMethod(this, &Agent::pauseEnded, Qt::QueuedConnection);
}

QCoro::Task<> Agent::pause(std::chrono::milliseconds duration)
{
    if (m_cancelled)
        co_return;
    const quint64 generation = ++m_pauseGeneration;
    m_clock.callAfter(duration, this, [this, generation] {
        if (generation == m_pauseGeneration)
            Q_EMIT pauseEnded();
    });
    co_await qCoro(this, &Agent::pauseEnded);
}

QCoro::Task<bool> Agent::tick()
{
    const std::optional<Intent> intent = co_await next();
    if (!intent)
        co_return false;
    AgentLog::line(QStringLiteral("claimed %1 (%2)").arg(intent->verb, intent->id));

    // Read for every intent, so a tool the user just added counts at once.
    const QList<Tool> tools = Tools::read();
    const auto tool = std::find_if(
        tools.cbegin(), tools.cend(), [&](const Tool& candidate) { return candidate.name == intent->verb; });
    // The outcome is held in named values: GCC 12 destroys temporaries made
    // inside a co_await's arguments twice.
    std::optional<Args> artifact;
    std::optional<QString> error;
    if (tool == tools.cend()) {
        error = QStringLiteral("This machine hasn't been given anything called %1.").arg(intent->verb);
        co_await complete(intent->id, false, artifact, error);
        co_return true;
    }

    if (tool->isBrowser()) {
        Result<Args, QString> browsed = co_await carryOut(*intent);
        if (browsed)
            artifact = browsed.value();
        else
            error = browsed.error();
    } else {
        Result<Args, AgentError> ran = co_await Runner::run(*tool, intent->args, &m_clock);
        if (ran)
            artifact = ran.value();
        else
            error = ran.error().message();
    }
    // Reported even when the loop was stopped meanwhile: the work happened,
    // and the service must not hand it out again.
    co_await complete(intent->id, !error, artifact, error);
    if (error)
        AgentLog::line(QStringLiteral("failed %1: %2").arg(intent->verb, *error));
    else
        AgentLog::line(QStringLiteral("done %1").arg(intent->verb));
    co_return true;
}

QCoro::Task<Result<Agent::Args, QString>> Agent::carryOut(Intent intent)
{
    const BrowserHook hook = browser();
    if (!hook)
        co_return fail(kNoBrowser);
    QPointer<BrowserAnswer> wait = new BrowserAnswer;
    // Runs on its own, and ends when the browser answers, however late.
    browse(hook, intent.args, wait);
    if (!wait->answer()) {
        m_clock.callAfter(kBrowserWait, wait, [wait] { wait->give(fail(kBrowserTooLong)); });
        co_await qCoro(wait.data(), &BrowserAnswer::given);
    }
    BrowserAnswer::Answer answer = *wait->answer();
    wait->deleteLater();
    co_return answer;
}

QCoro::Task<std::optional<Intent>> Agent::next()
{
    const QJsonObject body { { QStringLiteral("machineId"), m_settings.machineId },
        { QStringLiteral("agentVersion"), m_settings.version },
        { QStringLiteral("manifest"), QJsonObject { { QStringLiteral("tools"), Tools::manifest() } } } };
    const QByteArray request = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const std::optional<Reply> reply
        = co_await post(QStringLiteral("/api/agent/next"), request, OnCancel::Abandon);
    if (!reply)
        co_return std::nullopt;
    if (reply->status == 401 || reply->status == 403) {
        m_keyRefused = true;
        co_return std::nullopt;
    }
    // An error page, a body that is not JSON, or an intent that does not
    // decode all read as no work.
    const std::optional<QJsonValue> json = parseJsonBody(reply->body);
    if (!json || !json->isObject())
        co_return std::nullopt;
    const QJsonValue intent = json->toObject().value(QStringLiteral("intent"));
    if (intent.isNull() || intent.isUndefined())
        co_return std::nullopt;
    co_return Intent::fromJson(intent);
}

QCoro::Task<> Agent::complete(
    QString intentId, bool ok, std::optional<Args> artifact, std::optional<QString> error)
{
    QJsonObject body { { QStringLiteral("intentId"), intentId }, { QStringLiteral("ok"), ok } };
    if (artifact)
        body.insert(QStringLiteral("artifact"), textObject(*artifact));
    if (error)
        body.insert(QStringLiteral("error"), *error);
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_await post(QStringLiteral("/api/agent/complete"), json, OnCancel::Finish);
}

QCoro::Task<std::optional<Agent::Reply>> Agent::post(QString path, QByteArray body, OnCancel onCancel)
{
    if (onCancel == OnCancel::Abandon && m_cancelled)
        co_return std::nullopt;
    QNetworkRequest request(ServiceAddress::join(m_settings.api, path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + m_settings.key.toUtf8());
    request.setTransferTimeout(int(std::chrono::milliseconds(kRequestTimeout).count()));
    // Qt would otherwise forward the Authorization header to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    OwnedReply reply(m_network.post(request, body));
    if (onCancel == OnCancel::Abandon)
        m_poll = reply.get();
    // A reply that trickles on past the time-out is given up as well.
    co_await qCoro(reply.get()).waitForFinished(kRequestTimeout + std::chrono::seconds(5));
    if (!reply || !reply->isFinished() || reply.isTransportFailure())
        co_return std::nullopt;
    co_return Reply { reply.httpStatus(), reply->readAll() };
}

} // namespace wexa

#include "agent.moc"
