/*
 * Pulls in a reply's body as Qt signals it, checking the bound twice: against the announced length
 * when headers arrive, and against the bytes counted while reading. Either check, or a sink that
 * refuses, ends in giveUp, which stops the reader for good. The bound depends on the HTTP status,
 * so it is worked out anew at each call.
 */
#include "client/reply_body.h"

#include <QNetworkReply>

#include <algorithm>

namespace wexa {

ReplyBody::ReplyBody(QNetworkReply* reply, qint64 most, Sink sink)
    : QObject(reply)
    , m_reply(reply)
    , m_most(most)
    , m_sink(std::move(sink))
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyBody::checkAnnouncedLength);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyBody::readRest);
}

bool ReplyBody::isSuccess() const
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

qint64 ReplyBody::most() const { return isSuccess() ? m_most : std::min(m_most, kMostRefusalBytes); }

void ReplyBody::checkAnnouncedLength()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > most()) {
        m_tooLarge = true;
        giveUp();
    }
}

void ReplyBody::readRest()
{
    const bool success = isSuccess();
    const qint64 bound = most();
    while (!m_stopped && m_reply->bytesAvailable() > 0) {
        // One byte more than the bound is enough to know it is past it.
        const qint64 room = bound + 1 - m_received;
        // With a bound of 10 and 8 bytes received, room is 3: reading all 3 makes 11 and ends the
        // reply, while exactly 10 passes.
        const QByteArray bytes = m_reply->read(std::min<qint64>(m_reply->bytesAvailable(), room));
        if (bytes.isEmpty())
            return;
        m_received += bytes.size();
        if (m_received > bound) {
            m_tooLarge = true;
            giveUp();
            return;
        }
        if (!m_sink || !success) {
            m_bytes.append(bytes);
        } else if (std::optional<QString> problem = m_sink(bytes)) {
            m_sinkProblem = std::move(problem);
            giveUp();
        }
    }
}

bool ReplyBody::isCutShort() const
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // Qt may decompress an encoded body, so the bytes counted here cannot be compared with the
    // length announced for it.
    return length.isValid() && !m_reply->hasRawHeader("Content-Encoding") && m_received < length.toLongLong();
}

void ReplyBody::giveUp()
{
    // Set before abort(), which emits finished() before it returns: a readRest() called from there
    // must find the reader stopped.
    m_stopped = true;
    m_bytes.clear();
    m_bytes.squeeze();
    m_reply->abort();
}

} // namespace wexa
