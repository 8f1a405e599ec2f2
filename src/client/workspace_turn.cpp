#include "client/workspace_turn.h"

#include "client/workspace_stream.h"

#include <QNetworkReply>

namespace wexa {

namespace {

const QString kTurnFailed = QStringLiteral("I couldn't reach my thinking just now — try again.");
// Qt's own text for an aborted request.
const QString kCanceled = QStringLiteral("Operation canceled");

bool isSuccess(int status) { return status >= 200 && status <= 299; }

} // namespace

WorkspaceTurn::WorkspaceTurn(Sender sender, QString document, QObject* parent)
    : QObject(parent)
    , m_sender(std::move(sender))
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
    // Should the turn go first, the token exchange is aborted and nothing is sent.
    m_scope.spawn([this]() -> ScopedTask {
        const Result<QString, ServiceFailure> token = co_await m_sender.token();
        send(token);
    });
}

void WorkspaceTurn::send(const Result<QString, ServiceFailure>& token)
{
    if (!m_running)
        return;
    if (!token) {
        end(fail(token.error()));
        return;
    }
    m_reply = m_sender.post(token.value());
    if (!m_reply) {
        end(fail(ServiceFailure::signedOut()));
        return;
    }
    connect(m_reply, &QNetworkReply::readyRead, this, &WorkspaceTurn::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &WorkspaceTurn::replyFinished);
    // Its network manager went first and took the reply with it.
    connect(m_reply, &QObject::destroyed, this, [this] {
        if (m_running)
            end(fail(ServiceFailure::system(kCanceled)));
    });
}

// A refused reply's body is never read.
void WorkspaceTurn::readAvailable()
{
    if (m_reading || !m_reply
        || !isSuccess(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()))
        return;
    m_reading = true;
    do {
        const QByteArray bytes = m_reply->readAll();
        m_received += bytes.size();
        m_reader.feed(bytes);
        if (!readLines())
            return; // the turn is gone
    } while (m_running && m_reply && m_reply->bytesAvailable() > 0);
    m_reading = false;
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
    if (m_reading) {
        m_finishPending = true;
        return;
    }
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !isSuccess(status.toInt())) {
        end(fail(ServiceFailure::server(kTurnFailed)));
        return;
    }
    // The lines that came with the end.
    const QPointer<WorkspaceTurn> self(this);
    readAvailable();
    if (!self || !m_running || m_reading || !m_reply)
        return;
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

// Qt may report a connection closed before the announced length arrived as
// a complete reply.
bool WorkspaceTurn::isCutShort() const
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() && !m_reply->hasRawHeader("Content-Encoding") && m_received < length.toLongLong();
}

void WorkspaceTurn::releaseReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply.clear();
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    // A receiver may end the turn from inside one of the reply's own signals.
    reply->deleteLater();
}

void WorkspaceTurn::end(Outcome outcome)
{
    m_running = false;
    releaseReply();
    Q_EMIT ended(outcome);
}

} // namespace wexa
