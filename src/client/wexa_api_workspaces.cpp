#include "client/wexa_api.h"

#include "client/lossy.h"
#include "client/owned_reply.h"
#include "client/session.h"
#include "client/workspace_reply_reader.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QJsonDocument>

namespace wexa {

namespace {

constexpr std::chrono::seconds kTurnTimeout { 300 };
const QString kTurnFailed = QStringLiteral("I couldn't reach my thinking just now — try again.");

// A workspace's path: its id is one path segment whatever it holds.
QString workspacePath(const QString& id)
{
    return QStringLiteral("/api/workspaces/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }

} // namespace

WexaAPI::Outcome<QList<WorkspaceLite>> WexaAPI::workspaces()
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await get(session, QStringLiteral("/api/workspaces"), {});
    if (!reply)
        co_return fail(reply.error());
    co_return decodeEnvelope<Lossy<WorkspaceLite>>(reply->body, "workspaces")
        .value_or(Lossy<WorkspaceLite>())
        .values;
}

WexaAPI::Outcome<WorkspaceFull> WexaAPI::workspace(QString id)
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await get(session, workspacePath(id), {});
    if (!reply)
        co_return fail(reply.error());
    if (std::optional<WorkspaceFull> workspace = decodeEnvelope<WorkspaceFull>(reply->body, "workspace"))
        co_return *workspace;
    co_return fail(Failure::server(QStringLiteral("Couldn't open that workspace.")));
}

WexaAPI::Outcome<std::optional<QString>> WexaAPI::newWorkspace(QString title)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("title"), title } };
    const auto reply = co_await send(session, QStringLiteral("/api/workspaces"), body, "POST");
    if (!reply)
        co_return fail(reply.error());
    // A "workspace" that is present must be a whole entry; missing or null means none.
    if (const std::optional<WorkspaceLite> created = decodeEnvelope<WorkspaceLite>(reply->body, "workspace"))
        co_return std::optional(created->id);
    co_return std::optional<QString>();
}

WexaAPI::Outcome<void> WexaAPI::deleteWorkspace(QString id)
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await send(session, workspacePath(id), QJsonObject(), "DELETE");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

WexaAPI::Outcome<void> WexaAPI::saveWorkspaceDocument(QString id, QString document)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("document"), document } };
    const auto reply = co_await send(session, workspacePath(id), body, "PATCH");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

WexaAPI::Outcome<void> WexaAPI::renameWorkspace(QString id, QString title)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("title"), title } };
    const auto reply = co_await send(session, workspacePath(id), body, "PATCH");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

// Its own request, read as the body arrives. Only a missing token is
// "signed out"; any refusal, 401 and 403 included, is the turn's own text; a
// connection that fails or is lost is the network's own error, after the
// callbacks already made.
WexaAPI::Outcome<void> WexaAPI::workspaceTurn(QString id, QString message,
    std::function<void(QString)> onReply, std::function<void(QString)> onDocument)
{
    const QPointer<Session> session = m_session;
    const auto token = co_await bearerToken(session);
    if (!token)
        co_return fail(token.error());
    if (!session)
        co_return fail(Failure::signedOut());

    QNetworkRequest request
        = serviceRequest(workspacePath(id) + QStringLiteral("/message"), *token, kTurnTimeout);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QJsonObject payload { { QStringLiteral("message"), message } };
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    OwnedReply reply(session->network().post(request, body));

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
