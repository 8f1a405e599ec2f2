#include "client/workspace_turn.h"

#include "client/workspace_stream.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QPointer>

namespace wexa {

namespace {

// Qt's own text for an aborted request.
const QString kCanceled = QStringLiteral("Operation canceled");

// How much of the body is read at once, and how long one pass of the event
// loop goes on reading.
constexpr qint64 kReadSlice = 16 * 1024;
constexpr std::chrono::nanoseconds kSlice = std::chrono::milliseconds(4);

} // namespace

WorkspaceTurn::WorkspaceTurn(
    ServiceTransport transport, ServiceTransport::Request request, QString document, QObject* parent)
    : QObject(parent)
    , m_transport(std::move(transport))
    , m_request(std::move(request))
    , m_refusal(m_request.refusal)
    , m_fixedText(m_request.fixedText)
    , m_canceller(std::make_shared<ServiceTransport::Canceller>())
    , m_base(std::move(document))
{
    QMetaObject::invokeMethod(this, &WorkspaceTurn::start, Qt::QueuedConnection);
}

WorkspaceTurn::~WorkspaceTurn() { releaseReply(); }

void WorkspaceTurn::abort()
{
    if (m_running)
        end(fail(ServiceFailure::system(kCanceled)));
}

std::optional<QString> WorkspaceTurn::takeReply()
{
    if (!std::exchange(m_replyFresh, false))
        return std::nullopt;
    return m_reader.reply();
}

std::optional<QString> WorkspaceTurn::takeDocument()
{
    if (!std::exchange(m_documentFresh, false))
        return std::nullopt;
    return WorkspaceStream::apply(m_base, m_reader.document());
}

void WorkspaceTurn::start()
{
    if (!m_running)
        return;
    // Should the turn end before the request is sent, the canceller keeps it
    // from going out; should the turn go first, its scope aborts the exchange.
    m_scope.spawn([this]() -> ScopedTask {
        Result<OwnedReply, ServiceFailure> opened
            = co_await m_transport.stream(std::move(m_request), m_canceller);
        follow(std::move(opened));
    });
}

void WorkspaceTurn::follow(Result<OwnedReply, ServiceFailure> opened)
{
    if (!m_running)
        return;
    if (!opened) {
        end(fail(opened.error()));
        return;
    }
    m_reply = std::move(opened).value();
    if (!m_reply) {
        end(fail(ServiceFailure::signedOut()));
        return;
    }
    QNetworkReply* const reply = m_reply.get();
    connect(reply, &QNetworkReply::readyRead, this, &WorkspaceTurn::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &WorkspaceTurn::replyFinished);
    // Its network manager went first and took the reply with it.
    connect(reply, &QObject::destroyed, this, [this] {
        if (m_running)
            end(fail(ServiceFailure::system(kCanceled)));
    });
}

// A refused reply's body is never read. A long body that came at once is
// read a slice at a time, each slice in its own pass of the event loop, so
// that reading it never holds the thread for long.
void WorkspaceTurn::readAvailable()
{
    m_slicePending = false;
    if (m_reading || !m_reply)
        return;
    if (!ServiceTransport::isSuccess(m_reply.httpStatus())) {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        std::optional<ServiceFailure> refused;
        if (status.isValid())
            refused = ServiceTransport::failureOf(status.toInt(), m_refusal, m_fixedText);
        if (refused)
            end(fail(std::move(*refused)));
        return;
    }
    m_reading = true;
    QElapsedTimer slice;
    slice.start();
    do {
        const QByteArray bytes = m_reply->read(kReadSlice);
        m_received += bytes.size();
        m_reader.feed(bytes);
        if (!readLines())
            return; // the turn is gone
        if (m_running && isTooLarge()) {
            m_reading = false;
            end(fail(ServiceFailure::server(ServiceTransport::kTooLarge)));
            return;
        }
    } while (m_running && m_reply && m_reply->bytesAvailable() > 0 && slice.nsecsElapsed() < kSlice.count());
    m_reading = false;
    if (m_running && m_reply && m_reply->bytesAvailable() > 0) {
        // The rest, and an end that came meanwhile, wait for the next slice.
        if (!std::exchange(m_slicePending, true))
            QMetaObject::invokeMethod(this, &WorkspaceTurn::readAvailable, Qt::QueuedConnection);
        return;
    }
    if (std::exchange(m_finishPending, false))
        replyFinished();
}

// Takes every waiting line, with its signals. False when a receiver
// destroyed the turn.
bool WorkspaceTurn::readLines()
{
    const QPointer<WorkspaceTurn> self(this);
    while (m_running) {
        const std::optional<WorkspaceReplyReader::Line> line = m_reader.readLine();
        if (!line)
            break;
        if (line->replyGrew) {
            m_replyFresh = true;
            Q_EMIT replyGrew();
            if (!self)
                return false;
        }
        if (line->documentGrew) {
            m_documentFresh = true;
            Q_EMIT documentGrew();
            if (!self)
                return false;
        }
        Q_EMIT lineRead();
        if (!self)
            return false;
    }
    return true;
}

void WorkspaceTurn::replyFinished()
{
    if (!m_running || !m_reply)
        return;
    if (m_reading || m_slicePending) {
        m_finishPending = true;
        return;
    }
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        if (std::optional<ServiceFailure> refused
            = ServiceTransport::failureOf(status.toInt(), m_refusal, m_fixedText)) {
            end(fail(std::move(*refused)));
            return;
        }
    }
    // The lines that came with the end.
    const QPointer<WorkspaceTurn> self(this);
    readAvailable();
    if (!self || !m_running || m_reading || !m_reply)
        return;
    if (m_slicePending) {
        m_finishPending = true;
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError || !status.isValid()) {
        end(fail(ServiceFailure::system(m_reply->errorString())));
        return;
    }
    if (isCutShort()) {
        end(fail(ServiceFailure::system(QStringLiteral("Connection closed"))));
        return;
    }
    m_reader.finish();
    if (readLines() && m_running)
        end(Outcome());
}

// What has come, read or still waiting in the reply, counts: a reply that
// comes faster than it is read waits there.
bool WorkspaceTurn::isTooLarge() const
{
    const qint64 waiting = m_reply ? m_reply->bytesAvailable() : 0;
    return m_received + waiting > kMostBytes || m_reader.unreadBytes() > kMostLineBytes;
}

// Qt may report a connection closed before the announced length arrived as
// a complete reply.
bool WorkspaceTurn::isCutShort() const
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() && !m_reply->hasRawHeader("Content-Encoding") && m_received < length.toLongLong();
}

void WorkspaceTurn::releaseReply()
{
    if (m_reply)
        disconnect(m_reply.get(), nullptr, this, nullptr);
    // A request not sent yet never goes out; one under way is aborted.
    m_canceller->cancel();
    // Deleted later: a receiver may end the turn from inside one of the
    // reply's own signals.
    const OwnedReply released = std::move(m_reply);
}

void WorkspaceTurn::end(Outcome outcome)
{
    m_running = false;
    releaseReply();
    Q_EMIT ended(outcome);
}

} // namespace wexa
