#pragma once

#include "answer.h"
#include "result.h"
#include "service_failure.h"
#include "service_reply.h"
#include "turn.h"
#include "viewing.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QPointer>

#include <chrono>

class TestWexaAPI;

namespace wexa {

class Session;

// The client of the Wexa service: one coroutine per endpoint. A view makes
// one on the spot from the shared session; it keeps no state of its own.
// Every request first gets a fresh identity token from the session.
//
// Operations copy what they need of the object before their first
// suspension, so a temporary WexaAPI(session).operation(...) is safe.
class WexaAPI {
public:
    using Failure = ServiceFailure;
    template <typename T> using Outcome = QCoro::Task<Result<T, Failure>>;

    explicit WexaAPI(Session& session);

    // Asking the assistant. With a screenshot the question goes as a
    // multipart form, otherwise as JSON. A reply that is not a JSON answer
    // becomes an answer whose text is the reply body.
    Outcome<Answer> ask(QString question, QList<Turn> history, std::optional<QByteArray> screenshot,
        std::optional<Viewing> viewing);

private:
    friend class ::TestWexaAPI; // checks the request helpers directly
    using Query = QList<QPair<QString, QString>>;
    static constexpr std::chrono::seconds kSendTimeout { 180 };
    static constexpr std::chrono::seconds kGetTimeout { 60 };

    // The request helpers every operation is built on. Each sends one
    // request with a fresh token and maps the reply: 2xx succeeds, 401/403 is
    // signedOut, no reply is offline, and any other status is a server failure
    // whose text is the service's "error" (JSON requests) or a fixed one.
    static Outcome<ServiceReply> send(
        QPointer<Session> session, QString path, QJsonObject body, QByteArray method);
    static Outcome<ServiceReply> sendRaw(
        QPointer<Session> session, QString path, QByteArray json, QByteArray method);
    static Outcome<ServiceReply> sendMultipart(QPointer<Session> session, QString path, QString question,
        QJsonArray history, QByteArray image, std::optional<Viewing> viewing);
    static Outcome<ServiceReply> get(QPointer<Session> session, QString path, Query query);

    // For the operations that build their own request: a fresh token (a
    // missing one is signedOut, an unreachable identity service offline), and
    // a request to the service carrying it.
    static Outcome<QString> bearerToken(QPointer<Session> session);
    static QNetworkRequest serviceRequest(
        const QString& path, const QString& token, std::chrono::seconds timeout);

    // Sends a prepared request through the session's network manager; no
    // reply at all is offline.
    enum class ServerText { FromBody, Fixed };
    static Outcome<ServiceReply> exchange(QPointer<Session> session, QNetworkRequest request,
        QByteArray method, QByteArray body, ServerText serverText, QString fixedText);

    QPointer<Session> m_session;
};

} // namespace wexa
