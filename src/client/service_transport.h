#pragma once

#include "client/owned_reply.h"
#include "client/reply_body.h"
#include "client/result.h"
#include "client/service_failure.h"
#include "client/service_path.h"
#include "client/service_reply.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkReply;

namespace wexa {

class Session;

// What a service operation gives: its value, or why there is none.
template <typename T> using ServiceOutcome = QCoro::Task<Result<T, ServiceFailure>>;

// The one way requests reach the Wexa service. Every send gets a fresh
// identity token from the session first (none: signedOut; the identity
// service unreachable: offline) and goes through the session's network
// manager with the bearer token, a transfer time-out and redirects kept to
// the same host. A path whose id can be no segment is refused with the
// request's fixed text before anything is sent. The usual sends then judge
// the reply: 2xx succeeds, no reply (or one cut short) is offline, and a
// refusal fails as the request's Refusal says (usually: 401/403 signedOut,
// anything else a server failure with the service's "error" text or the
// request's fixed text). A reply is read as it arrives, up to what the
// request can hold (a record, a list, a download): one past it fails with
// kTooLarge, and no more of it is read.
//
// A value made from the session on the spot. Each call copies what it needs
// before it first waits, so calling it on a temporary is safe.
class ServiceTransport {
public:
    using Failure = ServiceFailure;
    template <typename T> using Outcome = ServiceOutcome<T>;
    using Query = QList<QPair<QString, QString>>;

    static constexpr std::chrono::seconds kGetTimeout { 60 };
    static constexpr std::chrono::seconds kSendTimeout { 180 };
    static inline const QString kFetchFailed = QStringLiteral("Wexa couldn't fetch that.");
    static inline const QString kFinishFailed = QStringLiteral("Wexa couldn't finish that. Try again.");
    static inline const QString kTooLarge = QStringLiteral("The service sent more than Wexa can take in.");

    // The most a reply's body may hold, by what it carries. A list's reply
    // is decoded into a few times its size in memory; the biggest real ones
    // (thousands of contacts or drafts) are a few megabytes.
    static constexpr qint64 kMostRecordBytes = 16 << 20; // one record: an email, a workspace, the settings
    static constexpr qint64 kMostListBytes = 64 << 20; // the lists, contacts, drafts, notifications ...
    static constexpr qint64 kMostDownloadBytes = 512 << 20; // a filed document, written to disk as it comes

    // What a status other than 2xx fails with.
    enum class Refusal {
        ServiceText, // 401/403 signedOut, else the service's "error" text (the fixed text without one)
        FixedText, // 401/403 signedOut, else the fixed text
        AlwaysFixedText, // the fixed text, 401 and 403 included
    };

    // One request as an operation describes it.
    struct Request {
        QByteArray method;
        ServicePath path;
        std::chrono::seconds timeout;
        Query query = {}; // encoded by hand: QUrlQuery would leave a "+" that servers read as a space
        QByteArray contentType = {}; // none for a request without a body
        QByteArray body = {};
        Refusal refusal = Refusal::FixedText;
        QString fixedText = {}; // also what an unusable path fails with
        qint64 mostBytes = kMostRecordBytes; // of the reply's body
    };

    // Ends a request early: one not sent yet is never sent, one under way is
    // aborted. Either way the request ends without a reply (offline).
    class Canceller {
    public:
        void cancel();
        bool cancelled() const { return m_cancelled; }

    private:
        friend class ServiceTransport;
        bool m_cancelled = false;
        QPointer<QNetworkReply> m_reply;
    };

    explicit ServiceTransport(Session& session);

    // A GET; a refusal is "Wexa couldn't fetch that.".
    Outcome<ServiceReply> get(
        ServicePath path, Query query = {}, std::shared_ptr<Canceller> canceller = {}) const;
    // A GET of a list, whose reply may hold up to kMostListBytes.
    Outcome<ServiceReply> getList(
        ServicePath path, Query query = {}, std::shared_ptr<Canceller> canceller = {}) const;
    // A JSON body; a refusal is the service's "error" text, or "Wexa couldn't
    // finish that. Try again.".
    Outcome<ServiceReply> send(QByteArray method, ServicePath path, QJsonObject body) const;
    Outcome<ServiceReply> sendRaw(QByteArray method, ServicePath path, QByteArray json) const;
    // Any request, judged as its refusal says.
    Outcome<ServiceReply> exchange(Request request) const;
    // The same, with a successful reply's body handed to sink as it arrives
    // (the outcome's body is empty). A refusal's body is read as usual.
    Outcome<ServiceReply> exchangeInto(Request request, ReplyBody::Sink sink) const;

    // For the operations that judge the reply themselves: the reply whatever
    // its status. Only no reply at all (or one cut short) is offline.
    Outcome<ServiceReply> exchangeAnyStatus(Request request) const;
    // The reply as soon as the request is sent, for reading its body as it
    // arrives (the workspace turn). The token and the path are judged as for
    // every send; the reader judges the reply's status with failureOf() as it
    // comes, and its transfer errors itself.
    Outcome<OwnedReply> stream(Request request, std::shared_ptr<Canceller> canceller = {}) const;

    // How a reply's status is judged: none for 2xx, else the failure the
    // refusal names (body: the reply's, for the service's "error" text).
    static bool isSuccess(int status);
    static std::optional<Failure> failureOf(
        int status, Refusal refusal, const QString& fixedText, const QByteArray& body = {});

private:
    static Outcome<QString> bearerToken(QPointer<Session> session);
    static QNetworkReply* dispatch(QPointer<Session> session, const Request& request, const QString& token);
    static Outcome<OwnedReply> open(
        QPointer<Session> session, Request request, std::shared_ptr<Canceller> canceller);
    static Outcome<ServiceReply> finish(QPointer<Session> session, Request request,
        std::shared_ptr<Canceller> canceller, ReplyBody::Sink sink = {});
    static Outcome<ServiceReply> judged(QPointer<Session> session, Request request,
        std::shared_ptr<Canceller> canceller, ReplyBody::Sink sink = {});

    QPointer<Session> m_session;
};

} // namespace wexa
