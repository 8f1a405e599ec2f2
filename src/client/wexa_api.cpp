/*
 * Sends questions and other requests to the service and turns the replies into results or
 * failures. ask picks a JSON body or a multipart form; send, sendRaw, sendMultipart and get each
 * wait for bearerToken first, build on serviceRequest and finish in exchange, where statuses are
 * mapped. The session is held as a QPointer throughout, because it can be destroyed while a
 * coroutine is suspended, and it is tested again after the token wait.
 */
#include "client/wexa_api.h"

#include "client/multipart_form.h"
#include "client/owned_reply.h"
#include "client/service_address.h"
#include "client/session.h"
#include "client/wexa_mac_config.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>

namespace wexa {

namespace {

const QString kFinishFailed = QStringLiteral("Wexa couldn't finish that. Try again.");
const QString kFetchFailed = QStringLiteral("Wexa couldn't fetch that.");
const QString kScreenFailed = QStringLiteral("Wexa couldn't read that screen.");

// The "error" text of the service's error body, when it has one.
std::optional<QString> serverErrorText(const QByteArray& body)
{
    // Needs no separate parse check: a body that is not a JSON object yields an undefined value
    // here, which is not a string. An "error" that is itself an object also gives nullopt.
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error"));
    if (!error.isString())
        return std::nullopt;
    return error.toString();
}

// Keeps the order of the turns and sends only role and text, so links, files and the failed flag
// stay behind. A user turn "Hi" becomes {"role": "user", "content": "Hi"}, and a failed turn goes
// like any other.
QJsonArray historyPayload(const QList<Turn>& history)
{
    QJsonArray list;
    for (const Turn& turn : history)
        list.append(
            QJsonObject { { QStringLiteral("role"), turn.role }, { QStringLiteral("content"), turn.text } });
    return list;
}

} // namespace

WexaAPI::WexaAPI(Session& session)
    : m_session(&session)
{
}

WexaAPI::Outcome<Answer> WexaAPI::ask(QString question, QList<Turn> history,
    std::optional<QByteArray> screenshot, std::optional<Viewing> viewing, QList<Upload> files)
{
    const QPointer<Session> session = m_session;
    const QJsonArray turns = historyPayload(history);
    // Only a starting value: both branches below replace it before it is read.
    Result<ServiceReply, Failure> reply = fail(Failure::offline());
    // Only a form can carry files, so files without a screenshot go as a form too.
    if (screenshot || !files.isEmpty()) {
        // A screenshot that is present but holds no bytes still takes this branch, since only its
        // presence is tested.
        reply = co_await sendMultipart(
            session, QStringLiteral("/api/ask"), question, turns, screenshot, viewing, files);
    } else {
        QJsonObject body { { QStringLiteral("question"), question }, { QStringLiteral("history"), turns } };
        if (viewing)
            body.insert(QStringLiteral("viewing"), viewing->payload());
        reply = co_await send(session, QStringLiteral("/api/ask"), body, "POST");
    }
    if (!reply)
        co_return fail(reply.error());
    co_return Answer::fromReply(reply->contentType, reply->body);
}

WexaAPI::Outcome<ServiceReply> WexaAPI::send(
    QPointer<Session> session, QString path, QJsonObject body, QByteArray method)
{
    co_return co_await sendRaw(session, path, QJsonDocument(body).toJson(QJsonDocument::Compact), method);
}

WexaAPI::Outcome<ServiceReply> WexaAPI::sendRaw(
    QPointer<Session> session, QString path, QByteArray json, QByteArray method)
{
    const auto token = co_await bearerToken(session);
    if (!token)
        co_return fail(token.error());
    QNetworkRequest request = serviceRequest(path, token.value(), kSendTimeout);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    co_return co_await exchange(session, request, method, json, ServerText::FromBody, kFinishFailed);
}

WexaAPI::Outcome<ServiceReply> WexaAPI::sendMultipart(QPointer<Session> session, QString path,
    QString question, QJsonArray history, std::optional<QByteArray> image, std::optional<Viewing> viewing,
    QList<Upload> files)
{
    const auto token = co_await bearerToken(session);
    if (!token)
        co_return fail(token.error());
    MultipartForm form;
    form.addText("question", question);
    // A form field holds text, so history and viewing travel as JSON strings here, whereas the
    // JSON body in ask nests them as real values.
    form.addText("history", QString::fromUtf8(QJsonDocument(history).toJson(QJsonDocument::Compact)));
    if (viewing)
        form.addText(
            "viewing", QString::fromUtf8(QJsonDocument(viewing->payload()).toJson(QJsonDocument::Compact)));
    if (image)
        form.addFile("files", QStringLiteral("screen.png"), "image/png", *image);
    for (const Upload& file : files)
        form.addFile("files", file.fileName, file.type, file.bytes);

    QNetworkRequest request = serviceRequest(path, token.value(), kSendTimeout);
    request.setHeader(QNetworkRequest::ContentTypeHeader, form.contentType());
    // Without a screenshot the form is an ordinary question: the service's
    // own text, or the usual one.
    const ServerText text = image ? ServerText::Fixed : ServerText::FromBody;
    // The screenshot decides the failure text: for a status 500 with {"error": "Busy"}, a form
    // with one reports kScreenFailed and a form with files alone reports "Busy".
    co_return co_await exchange(
        session, request, "POST", form.finish(), text, image ? kScreenFailed : kFinishFailed);
}

WexaAPI::Outcome<ServiceReply> WexaAPI::get(
    QPointer<Session> session, QString path, Query query, std::shared_ptr<DirectRequest::Canceller> canceller)
{
    const auto token = co_await bearerToken(session);
    if (!token)
        co_return fail(token.error());
    QNetworkRequest request = serviceRequest(path, token.value(), kGetTimeout);
    if (!query.isEmpty()) {
        // Encoded by hand: QUrlQuery would leave a "+" that servers read as a space.
        QByteArray encoded;
        for (const auto& [name, value] : query) {
            // Each pair adds at least "=", so encoded is empty only before the first pair and the
            // query never starts with "&".
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        QUrl address = request.url();
        // The text is already percent-encoded and must not be encoded again: the pair q, "a+b c"
        // arrives as q=a%2Bb%20c.
        address.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
        request.setUrl(address);
    }
    co_return co_await exchange(session, request, "GET", {}, ServerText::Fixed, kFetchFailed, canceller);
}

WexaAPI::Outcome<QString> WexaAPI::bearerToken(QPointer<Session> session)
{
    if (!session)
        co_return fail(Failure::signedOut());
    const auto token = co_await session->idToken();
    if (token)
        co_return token.value();
    // NoSession and Refused both end as signed out. Only Unreachable becomes offline, so a network
    // fault does not look like a lost sign-in.
    co_return fail(token.error() == TokenFailure::Unreachable ? Failure::offline() : Failure::signedOut());
}

QNetworkRequest WexaAPI::serviceRequest(
    const QString& path, const QString& token, std::chrono::seconds timeout)
{
    QNetworkRequest request(ServiceAddress::join(WexaMacConfig::api(), path));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Qt takes milliseconds as an int, so 180 seconds becomes 180000. The limit applies to a
    // stretch in which no bytes move, not to the whole transfer.
    request.setTransferTimeout(int(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count()));
    // Qt would otherwise forward the Authorization header to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

WexaAPI::Outcome<ServiceReply> WexaAPI::exchange(QPointer<Session> session, QNetworkRequest request,
    QByteArray method, QByteArray body, ServerText serverText, QString fixedText,
    std::shared_ptr<DirectRequest::Canceller> canceller)
{
    if (!session)
        co_return fail(Failure::signedOut());
    // The caller may cancel during the token wait, before m_reply is set below, so the flag is
    // tested before anything is sent.
    if (canceller && canceller->cancelled())
        co_return fail(Failure::offline());
    QNetworkAccessManager& network = session->network();
    // A GET ignores body; every other method goes out under its own name with body as its content.
    OwnedReply reply(
        method == "GET" ? network.get(request) : network.sendCustomRequest(request, method, body));
    // Set before the wait, so that the canceller has the reply while the request is running.
    if (canceller)
        canceller->m_reply = reply.get();
    co_await qCoro(reply.get()).waitForFinished();
    // Comes before the status is read, because a request that failed in transport has no service
    // answer to judge.
    if (!reply || reply.isTransportFailure())
        co_return fail(Failure::offline());

    const int status = reply.httpStatus();
    // Tested ahead of serverText, so these two statuses give signedOut even for requests with a
    // fixed text. The session itself is left unchanged here.
    if (status == 401 || status == 403)
        co_return fail(Failure::signedOut());
    // Anything else outside 200 to 299 is a failure, a 304 included.
    if (status < 200 || status > 299) {
        if (serverText == ServerText::Fixed)
            co_return fail(Failure::server(fixedText));
        // The fixed text steps in only when the body has no "error" string; an empty string there
        // is used as it is.
        co_return fail(Failure::server(serverErrorText(reply->readAll()).value_or(fixedText)));
    }
    co_return ServiceReply { status, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
        reply->readAll() };
}

} // namespace wexa
