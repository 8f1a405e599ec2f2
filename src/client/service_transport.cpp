/*
 * Carries a request from its description to a judged reply. Most public calls fill in or take a
 * Request and pass it down one chain: judged() calls finish(), which calls open(), which gets the
 * token and dispatches. exchangeAnyStatus() enters at finish() and stream() at open(), so each
 * skips the judging above it. The steps are static and take the session as a QPointer, because the
 * transport may be a temporary that is gone when a coroutine resumes, and the session may go
 * during a wait too.
 */
#include "client/service_transport.h"

#include "client/service_address.h"
#include "client/session.h"
#include "client/wexa_mac_config.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>

namespace wexa {

namespace {

// The "error" text of the service's error body, when it has one.
std::optional<QString> serverErrorText(const QByteArray& body)
{
    // A body that is not JSON, or not an object, becomes an empty object here, so the lookup finds
    // nothing and the result is absent.
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error"));
    if (!error.isString())
        return std::nullopt;
    return error.toString();
}

QByteArray encodedQuery(const ServiceTransport::Query& query)
{
    QByteArray encoded;
    for (const auto& [name, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        // The name "q" with the value "a+b&c" becomes q=a%2Bb%26c, so neither sign can be read as
        // a space or a separator.
        encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return encoded;
}

QNetworkRequest networkRequest(const ServiceTransport::Request& request, const QString& token)
{
    QUrl address = ServiceAddress::join(WexaMacConfig::api(), request.path.text());
    // The encoded text is pure ASCII, so Latin-1 loses nothing. An empty query leaves the address
    // as join() made it.
    if (!request.query.isEmpty())
        address.setQuery(QString::fromLatin1(encodedQuery(request.query)), QUrl::StrictMode);
    QNetworkRequest built(address);
    built.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Qt counts this time-out while no bytes move, so a slow reply that keeps arriving may take
    // longer in total than request.timeout.
    built.setTransferTimeout(
        int(std::chrono::duration_cast<std::chrono::milliseconds>(request.timeout).count()));
    // Qt would otherwise forward the Authorization header to another host.
    built.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    if (!request.contentType.isEmpty())
        built.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    return built;
}

} // namespace

bool ServiceTransport::isSuccess(int status) { return status >= 200 && status <= 299; }

std::optional<ServiceFailure> ServiceTransport::failureOf(
    int status, Refusal refusal, const QString& fixedText, const QByteArray& body)
{
    if (isSuccess(status))
        return std::nullopt;
    // A 403 with ServiceText is signedOut even when its body has an "error" text; with
    // AlwaysFixedText it falls through to the fixed text at the end.
    if ((status == 401 || status == 403) && refusal != Refusal::AlwaysFixedText)
        return Failure::signedOut();
    if (refusal == Refusal::ServiceText)
        return Failure::server(serverErrorText(body).value_or(fixedText));
    return Failure::server(fixedText);
}

void ServiceTransport::Canceller::cancel()
{
    // The flag is kept as well as the abort: during the token wait m_reply is still null, and
    // open() looks at the flag before it sends.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

ServiceTransport::ServiceTransport(Session& session)
    : m_session(&session)
{
}

ServiceTransport::Outcome<ServiceReply> ServiceTransport::get(
    ServicePath path, Query query, std::shared_ptr<Canceller> canceller) const
{
    // The refusal stays at its default, FixedText, so a failed GET does not show the service's own
    // "error" text.
    Request request { "GET", std::move(path), kGetTimeout, std::move(query) };
    request.fixedText = kFetchFailed;
    return judged(m_session, std::move(request), std::move(canceller));
}

ServiceTransport::Outcome<ServiceReply> ServiceTransport::getList(
    ServicePath path, Query query, std::shared_ptr<Canceller> canceller) const
{
    Request request { "GET", std::move(path), kGetTimeout, std::move(query) };
    request.fixedText = kFetchFailed;
    request.mostBytes = kMostListBytes;
    return judged(m_session, std::move(request), std::move(canceller));
}

ServiceTransport::Outcome<ServiceReply> ServiceTransport::send(
    QByteArray method, ServicePath path, QJsonObject body) const
{
    return sendRaw(std::move(method), std::move(path), QJsonDocument(body).toJson(QJsonDocument::Compact));
}

ServiceTransport::Outcome<ServiceReply> ServiceTransport::sendRaw(
    QByteArray method, ServicePath path, QByteArray json) const
{
    // The values are positional and must follow the order of Request's fields; the empty braces
    // stand for the query.
    Request request { std::move(method), std::move(path), kSendTimeout, {}, "application/json",
        std::move(json), Refusal::ServiceText, kFinishFailed };
    return judged(m_session, std::move(request), {});
}

ServiceTransport::Outcome<ServiceReply> ServiceTransport::exchange(Request request) const
{
    return judged(m_session, std::move(request), {});
}

ServiceTransport::Outcome<ServiceReply> ServiceTransport::exchangeInto(
    Request request, ReplyBody::Sink sink) const
{
    return judged(m_session, std::move(request), {}, std::move(sink));
}

ServiceTransport::Outcome<ServiceReply> ServiceTransport::exchangeAnyStatus(Request request) const
{
    return finish(m_session, std::move(request), {});
}

ServiceTransport::Outcome<OwnedReply> ServiceTransport::stream(
    Request request, std::shared_ptr<Canceller> canceller) const
{
    return open(m_session, std::move(request), std::move(canceller));
}

ServiceTransport::Outcome<QString> ServiceTransport::bearerToken(QPointer<Session> session)
{
    if (!session)
        co_return fail(Failure::signedOut());
    const auto token = co_await session->idToken();
    // Only Unreachable becomes offline; any other token failure tells the user to sign in again.
    if (!token)
        co_return fail(
            token.error() == TokenFailure::Unreachable ? Failure::offline() : Failure::signedOut());
    co_return token.value();
}

QNetworkReply* ServiceTransport::dispatch(
    QPointer<Session> session, const Request& request, const QString& token)
{
    if (!session)
        return nullptr;
    QNetworkAccessManager& network = session->network();
    const QNetworkRequest sent = networkRequest(request, token);
    // A GET goes out without request.body, even if one was set; any other method goes out under
    // its own name with the body, which may be empty.
    return request.method == "GET" ? network.get(sent)
                                   : network.sendCustomRequest(sent, request.method, request.body);
}

ServiceTransport::Outcome<OwnedReply> ServiceTransport::open(
    QPointer<Session> session, Request request, std::shared_ptr<Canceller> canceller)
{
    if (!request.path.usable())
        co_return fail(Failure::server(request.fixedText));
    // The request is sent after a wait: it belongs to the scoped task that asked for it.
    const std::shared_ptr<Cancellation> cancellation = Cancellation::current();
    const auto token = co_await bearerToken(session);
    if (!token)
        co_return fail(token.error());
    // The session may have been destroyed during the token wait, and dispatch() would then return
    // no reply; checking here gives signedOut instead of offline.
    if (!session)
        co_return fail(Failure::signedOut());
    // A cancellation during the token wait ends here, before anything is sent, and looks to the
    // caller like no reply.
    if ((canceller && canceller->cancelled()) || (cancellation && cancellation->cancelled()))
        co_return fail(Failure::offline());

    OwnedReply reply(dispatch(session, request, token.value()), cancellation);
    // From here cancel() can abort the reply itself. m_reply is a QPointer, so a canceller that
    // outlives the reply holds null.
    if (canceller)
        canceller->m_reply = reply.get();
    co_return std::move(reply);
}

ServiceTransport::Outcome<ServiceReply> ServiceTransport::finish(
    QPointer<Session> session, Request request, std::shared_ptr<Canceller> canceller, ReplyBody::Sink sink)
{
    // Taken out first, because request is moved into open() on the next line.
    const qint64 mostBytes = request.mostBytes;
    auto opened = co_await open(session, std::move(request), std::move(canceller));
    if (!opened)
        co_return fail(opened.error());
    const OwnedReply reply = std::move(opened).value();
    if (!reply)
        co_return fail(Failure::offline());
    // Read as it arrives, from the moment it is sent.
    const QPointer<ReplyBody> body = new ReplyBody(reply.get(), mostBytes, std::move(sink));
    co_await qCoro(reply.get()).waitForFinished();
    // The wait lets other code run, so the reply or its reader may have been deleted meanwhile.
    if (!reply || !body)
        co_return fail(Failure::offline());
    // Comes before the checks and take(), so that they see what was still unread when the reply
    // finished.
    body->readRest();
    if (body->tooLarge())
        co_return fail(Failure::server(kTooLarge));
    // A success that ended in an error of its content: its body could not be
    // decompressed, which Qt's check against a small body that expands
    // enormously makes the usual case. What came is not the body.
    if (isSuccess(reply.httpStatus()) && reply->error() >= QNetworkReply::ContentAccessDenied)
        co_return fail(Failure::server(kTooLarge));
    if (const std::optional<QString>& problem = body->sinkProblem())
        co_return fail(Failure::system(*problem));
    // The order decides the message: a reply that is too large, or whose sink had a problem,
    // reports that even if it also counts as a transport failure.
    if (reply.isTransportFailure(body->isCutShort()))
        co_return fail(Failure::offline());
    co_return ServiceReply { reply.httpStatus(),
        reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), body->take() };
}

ServiceTransport::Outcome<ServiceReply> ServiceTransport::judged(
    QPointer<Session> session, Request request, std::shared_ptr<Canceller> canceller, ReplyBody::Sink sink)
{
    // Both are needed to judge the reply, but request is moved into finish() before there is one.
    const Refusal refusal = request.refusal;
    const QString fixedText = request.fixedText;
    auto reply = co_await finish(session, std::move(request), std::move(canceller), std::move(sink));
    if (!reply)
        co_return fail(reply.error());
    // With ServiceText, a 404 whose body is {"error":"Gone"} fails here with "Gone"; without such
    // a text it fails with fixedText.
    if (std::optional<Failure> refused
        = ServiceTransport::failureOf(reply->status, refusal, fixedText, reply->body))
        co_return fail(std::move(*refused));
    co_return std::move(reply).value();
}

} // namespace wexa
