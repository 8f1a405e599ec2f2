#include "workspaces_client.h"

#include "lossy.h"
#include "workspace_reply_reader.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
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

bool isSuccess(int status) { return status >= 200 && status <= 299; }

} // namespace

WorkspacesClient::Outcome<QList<WorkspaceLite>> WorkspacesClient::workspaces()
{
    const auto reply = co_await m_transport.get(kWorkspacesPath);
    if (!reply)
        co_return fail(reply.error());
    co_return decodeEnvelope<Lossy<WorkspaceLite>>(reply->body, "workspaces")
        .value_or(Lossy<WorkspaceLite>())
        .values;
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

// Its own request, read as the body arrives. Only a missing token is
// "signed out"; any refusal, 401 and 403 included, is the turn's own text; a
// connection that fails or is lost is the network's own error, after the
// callbacks already made.
WorkspacesClient::Outcome<void> WorkspacesClient::workspaceTurn(QString id, QString message,
    std::function<void(QString)> onReply, std::function<void(QString)> onDocument)
{
    const QJsonObject payload { { QStringLiteral("message"), message } };
    const ServiceTransport::Request request {
        .method = "POST",
        .path = workspacePath(id, QStringLiteral("/message")),
        .timeout = kTurnTimeout,
        .contentType = "application/json",
        .body = QJsonDocument(payload).toJson(QJsonDocument::Compact),
        .fixedText = kTurnFailed,
    };
    auto opened = co_await m_transport.stream(request);
    if (!opened)
        co_return fail(opened.error());
    OwnedReply reply = std::move(opened).value();

    WorkspaceReplyReader reader(std::move(onReply), std::move(onDocument));
    bool reading = false; // a callback may run an event loop; lines stay in order
    auto readAvailable = [&] {
        if (reading || !reply || !isSuccess(reply.httpStatus()))
            return;
        reading = true;
        reader.feed(reply->readAll());
        reading = false;
    };
    // Dies with this frame, and the connection with it, should the task be
    // dropped while the reply still runs.
    QObject frame;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &frame, readAvailable);
    co_await qCoro(reply.get()).waitForFinished();
    // Finished inside a callback's own event loop: let that line finish first.
    while (reading)
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));

    if (!reply)
        co_return fail(Failure::system(QStringLiteral("Operation canceled")));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !isSuccess(status.toInt()))
        co_return fail(Failure::server(kTurnFailed));
    readAvailable(); // complete lines that came with the end
    if (reply->error() != QNetworkReply::NoError || !status.isValid())
        co_return fail(Failure::system(reply->errorString()));
    reader.finish();
    co_return {};
}

} // namespace wexa
