/*
 * Sends one request and hands back status and body together, leaving the status to the caller; a
 * shared canceller can stop it before or during the wait.
 */
#include "client/direct_request.h"

#include "client/owned_reply.h"
#include "client/session.h"

#include <QCoroNetworkReply>

namespace wexa {

void DirectRequest::Canceller::cancel()
{
    // Set first, because abort() can finish the reply at once and resume the waiting send().
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

QCoro::Task<std::optional<DirectRequest::Reply>> DirectRequest::send(QPointer<Session> session,
    QNetworkRequest request, QByteArray method, QByteArray body, std::shared_ptr<Canceller> canceller)
{
    if (!session || (canceller && canceller->cancelled()))
        co_return std::nullopt;
    QNetworkAccessManager& network = session->network();
    OwnedReply reply(
        method == "GET" ? network.get(request) : network.sendCustomRequest(request, method, body));
    if (canceller)
        canceller->m_reply = reply.get();
    co_await qCoro(reply.get()).waitForFinished();
    // The reply may be gone after the wait.
    if (!reply || reply.isTransportFailure())
        co_return std::nullopt;
    co_return Reply { reply.httpStatus(), reply->readAll() };
}

} // namespace wexa
