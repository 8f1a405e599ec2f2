#pragma once

#include "core/cancellation.h"

#include <QNetworkReply>
#include <QPointer>

#include <utility>

namespace wexa {

// Owns a reply across a coroutine's suspensions. The reply's network manager
// may be destroyed first and delete the reply with it, so the reply is only
// released if it still exists.
//
// The reply is aborted when the cancellation is: by default the one of the
// scoped task whose body is running. A coroutine that sends after it first
// waits takes Cancellation::current() before that wait and passes it here.
class OwnedReply {
public:
    explicit OwnedReply(
        QNetworkReply* reply, const std::shared_ptr<Cancellation>& cancellation = Cancellation::current())
        : m_reply(reply)
    {
        if (cancellation && reply)
            cancellation->guard(reply, [reply] { reply->abort(); });
    }
    ~OwnedReply()
    {
        if (m_reply)
            m_reply->deleteLater();
    }
    OwnedReply(const OwnedReply&) = delete;
    OwnedReply& operator=(const OwnedReply&) = delete;
    // Hands the reply on; the one moved from owns nothing.
    OwnedReply(OwnedReply&& other) noexcept
        : m_reply(std::exchange(other.m_reply, nullptr))
    {
    }
    OwnedReply& operator=(OwnedReply&& other) noexcept
    {
        if (this != &other) {
            if (m_reply)
                m_reply->deleteLater();
            m_reply = std::exchange(other.m_reply, nullptr);
        }
        return *this;
    }

    QNetworkReply* get() const { return m_reply.data(); }
    QNetworkReply* operator->() const { return m_reply.data(); }
    explicit operator bool() const { return !m_reply.isNull(); }

    // No HTTP reply came back at all: no connection, a time-out, or the
    // connection lost before the reply ended.
    bool isTransportFailure() const { return isTransportFailure(isCutShort()); }
    // The same for a body read as it came, whose reader knows whether it
    // was cut short.
    bool isTransportFailure(bool cutShort) const
    {
        const auto error = m_reply->error();
        return (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
            || !m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() || cutShort;
    }
    // Qt may report a connection closed before the announced length arrived
    // as a complete reply. Call before reading the body.
    bool isCutShort() const
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid() || m_reply->hasRawHeader("Content-Encoding"))
            return false;
        return m_reply->bytesAvailable() < length.toLongLong();
    }
    int httpStatus() const { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

private:
    QPointer<QNetworkReply> m_reply;
};

} // namespace wexa
