/*
 * Manages workspaces and runs message turns inside them. The plain calls send one request and
 * decode one reply. A turn goes through a WorkspaceTurn object instead, which startWorkspaceTurn()
 * equips with the means to get a token and post the message; workspaceTurn() wraps that object in
 * a single awaitable call and reports progress through callbacks.
 */
#include "client/wexa_api.h"

#include "client/lossy.h"
#include "client/session.h"
#include "client/workspace_turn.h"

#include <QCoroSignal>
#include <QJsonDocument>

namespace wexa {

namespace {

constexpr std::chrono::seconds kTurnTimeout { 300 };

// A workspace's path: its id is one path segment whatever it holds.
QString workspacePath(const QString& id)
{
    return QStringLiteral("/api/workspaces/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

WexaAPI::Outcome<QList<WorkspaceLite>> WexaAPI::workspaces()
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await get(session, QStringLiteral("/api/workspaces"), {});
    if (!reply)
        co_return fail(reply.error());
    // An unreadable reply counts as no workspaces, whereas workspace() below reports one as an
    // error.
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

// Only the new workspace's id is handed back, and a success may come without one; the caller then
// has to find it through workspaces().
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

// Shares its path and PATCH method with renameWorkspace(). Each sends only its own key, so saving
// the document doesn't send a title, and renaming doesn't send a document.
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

// Its own request, read as the body arrives (WorkspaceTurn).
WorkspaceTurn* WexaAPI::startWorkspaceTurn(QString id, QString message, QString document, QObject* parent)
{
    const QPointer<Session> session = m_session;
    const QString path = workspacePath(id) + QStringLiteral("/message");
    // Only the message is posted. The document isn't part of the request; it is handed to the
    // WorkspaceTurn at the end.
    const QJsonObject payload { { QStringLiteral("message"), message } };
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    // Two steps for the turn to run in order: get a token, then post with it. Both lambdas hold
    // copies and not this object, so the turn may outlive it.
    WorkspaceTurn::Sender sender {
        [session] { return bearerToken(session); },
        [session, path, body](const QString& token) -> QNetworkReply* {
            // The session may have gone while the token was awaited, so whoever calls this must
            // expect a null reply.
            if (!session)
                return nullptr;
            QNetworkRequest request = serviceRequest(path, token, kTurnTimeout);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            return session->network().post(request, body);
        },
    };
    // The parent is to own the turn. Without one, the caller must delete it, as workspaceTurn()
    // does through its unique_ptr.
    return new WorkspaceTurn(std::move(sender), std::move(document), parent);
}

// The same turn, followed line by line through the two callbacks.
WexaAPI::Outcome<void> WexaAPI::workspaceTurn(QString id, QString message,
    std::function<void(QString)> onReply, std::function<void(QString)> onDocument)
{
    // Dies with this frame, and the request with it, should the task be dropped.
    const std::unique_ptr<WorkspaceTurn> turn(startWorkspaceTurn(id, message, {}));
    WorkspaceTurn* const running = turn.get();
    // The callbacks can be captured by reference because they are parameters kept in this
    // coroutine's frame, and the turn, a local of that frame, is destroyed before them. With the
    // turn as context object, the connection ends when it does.
    QObject::connect(running, &WorkspaceTurn::lineRead, running, [running, &onReply, &onDocument] {
        // Either callback may be left empty; calling an empty std::function would throw.
        if (onReply)
            onReply(running->reply());
        if (running->hasDocument() && onDocument)
            onDocument(running->documentPart());
    });
    // Both signals get their listeners before this coroutine first waits, so control doesn't
    // return to the event loop with one of them unheard.
    auto ending = qCoro(running, &WorkspaceTurn::ended);
    const std::optional<WorkspaceTurn::Outcome> outcome = co_await ending;
    // An empty outcome means that the wait ended without a value from the signal, which is
    // reported as a cancelled operation.
    co_return outcome.value_or(fail(Failure::system(QStringLiteral("Operation canceled"))));
}

} // namespace wexa
