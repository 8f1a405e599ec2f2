/*
 * Sends a question to the assistant in one of two shapes and reads the reply as an answer. The
 * earlier turns are turned into JSON once and used by either shape: a multipart form when there is
 * a screenshot or a file, a plain JSON body otherwise. Transport failures reach the caller
 * unchanged.
 */
#include "client/ask_client.h"

#include "client/multipart_form.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace wexa {

namespace {

const QString kAskPath = QStringLiteral("/api/ask");
const QString kScreenFailed = QStringLiteral("Wexa couldn't read that screen.");

// Keeps the order of the turns and reduces each one to its role and content.
QJsonArray historyPayload(const QList<Turn>& history)
{
    QJsonArray list;
    for (const Turn& turn : history)
        list.append(
            QJsonObject { { QStringLiteral("role"), turn.role }, { QStringLiteral("content"), turn.text } });
    return list;
}

// Form parts are plain text, so structured values are flattened to one line of JSON first.
QString compact(const QJsonDocument& json) { return QString::fromUtf8(json.toJson(QJsonDocument::Compact)); }

// Carries the same question, history and viewing as the JSON body, with the last two as JSON text.
// The viewing part is left out when there is none.
ServiceTransport::Request formRequest(const QString& question, const QJsonArray& history,
    const std::optional<QByteArray>& image, const std::optional<Viewing>& viewing,
    const QList<AskClient::Upload>& files)
{
    MultipartForm form;
    form.addText("question", question);
    form.addText("history", compact(QJsonDocument(history)));
    if (viewing)
        form.addText("viewing", compact(QJsonDocument(viewing->payload())));
    // The screenshot goes in before the uploads and shares their part name, "files", so only its
    // file name and position tell it apart.
    if (image)
        form.addFile("files", QStringLiteral("screen.png"), "image/png", *image);
    for (const AskClient::Upload& file : files)
        form.addFile("files", file.fileName, file.type, file.bytes);

    using Refusal = ServiceTransport::Refusal;
    // Whether there is a screenshot, not whether there are uploads, decides how a refusal is
    // worded.
    return {
        .method = "POST",
        .path = kAskPath,
        .timeout = ServiceTransport::kSendTimeout,
        .contentType = form.contentType(),
        .body = form.finish(),
        // Without a screenshot the form is an ordinary question: the
        // service's own text, or the usual one.
        .refusal = image ? Refusal::FixedText : Refusal::ServiceText,
        .fixedText = image ? kScreenFailed : ServiceTransport::kFinishFailed,
    };
}

} // namespace

// Parameters are taken by value because the coroutine may still need them after the caller has
// moved on.
AskClient::Outcome<Answer> AskClient::ask(QString question, QList<Turn> history,
    std::optional<QByteArray> screenshot, std::optional<Viewing> viewing, QList<Upload> files)
{
    const QJsonArray turns = historyPayload(history);
    // Only a starting value: both branches below overwrite it before it is read.
    Result<ServiceReply, Failure> reply = fail(Failure::offline());
    // Only a form can carry files, so files without a screenshot go as a form too.
    if (screenshot || !files.isEmpty()) {
        const ServiceTransport::Request request = formRequest(question, turns, screenshot, viewing, files);
        reply = co_await m_transport.exchange(request);
    } else {
        QJsonObject body { { QStringLiteral("question"), question }, { QStringLiteral("history"), turns } };
        if (viewing)
            body.insert(QStringLiteral("viewing"), viewing->payload());
        reply = co_await m_transport.send("POST", kAskPath, body);
    }
    if (!reply)
        co_return fail(reply.error());
    // Cannot fail from here on, because a body that is not a JSON answer still becomes answer
    // text.
    co_return Answer::fromReply(reply->contentType, reply->body);
}

} // namespace wexa
