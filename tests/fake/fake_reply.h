#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QStringList>

#include <chrono>

namespace wexa::fake {

// What the stand-in answers to one request.
struct FakeReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Wait this long before answering.
    std::chrono::milliseconds delay { 0 };
    // When not empty the body is ignored and these pieces are sent as they
    // are, chunkDelay apart, as a chunked stream (a line may span pieces).
    QList<QByteArray> chunks;
    std::chrono::milliseconds chunkDelay { 0 };
    // Send the status line and headers, then close the connection without the
    // body; with chunks, close it after the last chunk without ending the
    // stream (the last chunk and the close each come 50 ms after what went
    // before, at least).
    bool drop = false;
    // When set, this length is announced in Content-Length whatever the body
    // is; the body is sent and the connection closed (a reply cut short).
    qsizetype announcedLength = -1;

    static FakeReply json(int status, const QJsonDocument& document)
    {
        FakeReply reply;
        reply.status = status;
        reply.headers = { { "Content-Type", "application/json" } };
        reply.body = document.toJson(QJsonDocument::Compact);
        return reply;
    }
    static FakeReply json(int status, const QJsonObject& object)
    {
        return json(status, QJsonDocument(object));
    }
    static FakeReply text(int status, QByteArray body, QByteArray contentType = "text/plain; charset=utf-8")
    {
        FakeReply reply;
        reply.status = status;
        reply.headers = { { "Content-Type", std::move(contentType) } };
        reply.body = std::move(body);
        return reply;
    }
    static FakeReply dropped()
    {
        FakeReply reply;
        reply.drop = true;
        return reply;
    }
};

} // namespace wexa::fake
