#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>
#include <optional>

class QNetworkReply;

namespace wexa {

class Session;

// A request that an operation sends itself and whose reply it judges itself,
// whatever the status: the attachment upload, the document download and the
// contacts pair.
class DirectRequest {
public:
    struct Reply {
        int status = 0;
        QByteArray body;
    };

    // Ends a request early: one not sent yet is never sent, one under way is
    // aborted. Either way the request ends without a reply.
    class Canceller {
    public:
        void cancel();
        bool cancelled() const { return m_cancelled; }

    private:
        friend class DirectRequest;
        friend class WexaAPI;
        bool m_cancelled = false;
        QPointer<QNetworkReply> m_reply;
    };

    // Sends the request once through the session's network manager ("GET"
    // sends no body). Nothing when no HTTP reply came: no connection, a
    // time-out, the session gone, or cancelled.
    static QCoro::Task<std::optional<Reply>> send(QPointer<Session> session, QNetworkRequest request,
        QByteArray method, QByteArray body, std::shared_ptr<Canceller> canceller = {});
};

} // namespace wexa
