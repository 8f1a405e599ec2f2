#include "client/workspaces_client.h"
#include "client/lossy.h"
#include "client/off_thread.h"
#include "client/session.h"
#include "client/workspace_reply_reader.h"
#include "client/workspace_turn.h"

#include <QCoroSignal>
#include <QJsonDocument>

namespace wexa {

namespace {

constexpr std::chrono::seconds kTurnTimeout { 300 };
const QString kTurnFailed = QStringLiteral("I couldn't reach my thinking just now — try again.");

const QString kWorkspacesPath = QStringLiteral("/api/workspaces");

// A workspace's path: its id is one path segment whatever it holds.
ServicePath workspacePath(const QString& id, const QString& rest = {})
{
    return ServicePath(kWorkspacesPath, id, rest);
}

} // namespace

WorkspacesClient::Outcome<QList<WorkspaceLite>> WorkspacesClient::workspaces()
{
    const auto reply = co_await m_transport.getList(kWorkspacesPath);
    if (!reply)
        co_return fail(reply.error());
    auto decoding = offThread([body = reply->body] {
        return decodeEnvelope<Lossy<WorkspaceLite>>(body, "workspaces")
            .value_or(Lossy<WorkspaceLite>())
            .values;
    });
    co_return co_await std::move(decoding);
}

WorkspacesClient::Outcome<WorkspaceFull> WorkspacesClient::workspace(QString id)
{
    const auto reply = co_await m_transport.get(workspacePath(id));
    if (!reply)
        co_return fail(reply.error());
    if (std::optional<WorkspaceFull> workspace = decodeEnvelope<WorkspaceFull>(reply->body, "workspace"))
        co_return *workspace;
    co_return fail(Failure::server(QStringLiteral("Couldn't open that workspace.")));
}

WorkspacesClient::Outcome<std::optional<QString>> WorkspacesClient::newWorkspace(QString title)
{
    const QJsonObject body { { QStringLiteral("title"), title } };
    const auto reply = co_await m_transport.send("POST", kWorkspacesPath, body);
    if (!reply)
        co_return fail(reply.error());
    // A "workspace" that is present must be a whole entry; missing or null means none.
    if (const std::optional<WorkspaceLite> created = decodeEnvelope<WorkspaceLite>(reply->body, "workspace"))
        co_return std::optional(created->id);
    co_return std::optional<QString>();
}

WorkspacesClient::Outcome<void> WorkspacesClient::deleteWorkspace(QString id)
{
    co_return withoutBody(co_await m_transport.send("DELETE", workspacePath(id), QJsonObject()));
}

WorkspacesClient::Outcome<void> WorkspacesClient::saveWorkspaceDocument(QString id, QString document)
{
    const QJsonObject body { { QStringLiteral("document"), document } };
    co_return withoutBody(co_await m_transport.send("PATCH", workspacePath(id), body));
}

WorkspacesClient::Outcome<void> WorkspacesClient::renameWorkspace(QString id, QString title)
{
    const QJsonObject body { { QStringLiteral("title"), title } };
    co_return withoutBody(co_await m_transport.send("PATCH", workspacePath(id), body));
}

// Its own request, read as the body arrives (WorkspaceTurn). An id that can
// be no path segment fails the turn with its own text, before anything is sent.
WorkspaceTurn* WorkspacesClient::startWorkspaceTurn(
    QString id, QString message, QString document, QObject* parent)
{
    const QJsonObject payload { { QStringLiteral("message"), message } };
    ServiceTransport::Request request {
        .method = "POST",
        .path = workspacePath(id, QStringLiteral("/message")),
        .timeout = kTurnTimeout,
        .contentType = "application/json",
        .body = QJsonDocument(payload).toJson(QJsonDocument::Compact),
        // The turn's own text for any refusal, 401 and 403 included.
        .refusal = ServiceTransport::Refusal::AlwaysFixedText,
        .fixedText = kTurnFailed,
    };
    return new WorkspaceTurn(m_transport, std::move(request), std::move(document), parent);
}

// The same turn, followed line by line through the two callbacks.
WorkspacesClient::Outcome<void> WorkspacesClient::workspaceTurn(QString id, QString message,
    std::function<void(QString)> onReply, std::function<void(QString)> onDocument)
{
    // Dies with this frame, and the request with it, should the task be dropped.
    const std::unique_ptr<WorkspaceTurn> turn(startWorkspaceTurn(id, message, {}));
    WorkspaceTurn* const running = turn.get();
    QObject::connect(running, &WorkspaceTurn::lineRead, running, [running, &onReply, &onDocument] {
        if (onReply)
            onReply(running->reply());
        if (running->hasDocument() && onDocument)
            onDocument(running->documentPart());
    });
    auto ending = qCoro(running, &WorkspaceTurn::ended);
    const std::optional<WorkspaceTurn::Outcome> outcome = co_await ending;
    co_return outcome.value_or(fail(Failure::system(QStringLiteral("Operation canceled"))));
}

} // namespace wexa
