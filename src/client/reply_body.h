#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QNetworkReply;

namespace wexa {

// Reads a reply's body as it arrives, up to a bound: past it (or as soon as
// the reply announces a longer body) the reply is aborted and nothing more
// is read, so a reply never takes more memory than its bound. The bound is
// the caller's for a successful (2xx) reply, and at most kMostRefusalBytes
// for any other, which only carries a short text. The bytes are kept, or,
// for a successful reply, handed to a sink as they come (a download,
// written to disk).
//
// Made a child of the reply as soon as the request is sent: it goes with
// the reply.
class ReplyBody : public QObject {
    Q_OBJECT

public:
    // Takes the next bytes; a problem of its own (a disk that is full) ends
    // the reply.
    using Sink = std::function<std::optional<QString>(QByteArrayView bytes)>;

    static constexpr qint64 kMostRefusalBytes = 1 << 20;

    ReplyBody(QNetworkReply* reply, qint64 most, Sink sink = {});

    // Reads what has arrived and not been read yet (call once the reply
    // has finished).
    void readRest();

    // The reply announced, or brought, more than the bound.
    bool tooLarge() const { return m_tooLarge; }
    // What the sink said when it refused the bytes.
    const std::optional<QString>& sinkProblem() const { return m_sinkProblem; }
    // The bytes kept (none with a sink).
    QByteArray take() { return std::exchange(m_bytes, {}); }
    // Bytes of the body read so far.
    qint64 received() const { return m_received; }
    // The connection closed before the announced length arrived (Qt may
    // report such a reply as complete).
    bool isCutShort() const;

private:
    bool isSuccess() const;
    qint64 most() const;
    void checkAnnouncedLength();
    void giveUp();

    QNetworkReply* m_reply;
    qint64 m_most;
    Sink m_sink;
    QByteArray m_bytes;
    qint64 m_received = 0;
    bool m_tooLarge = false;
    bool m_stopped = false;
    std::optional<QString> m_sinkProblem;
};

} // namespace wexa
