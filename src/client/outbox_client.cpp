/*
 * Turns each outbox operation into a request over the shared transport and gives back its failure
 * or what the reply decodes to. Saving, sending and discarding report success or failure alone;
 * detaching and revising read one named member of the reply. The list is decoded off the calling
 * thread, and the upload builds a form and judges status and message itself. Parameters are taken
 * by value because a suspended coroutine can outlive its caller's arguments.
 */
#include "client/outbox_client.h"

#include "client/file_type.h"
#include "client/json_decode.h"
#include "client/lossy.h"
#include "client/multipart_form.h"
#include "client/off_thread.h"

#include <QFile>
#include <QFileInfo>

namespace wexa {

namespace {

// Saving and discarding share this path with the list: the HTTP method is what tells a save from a
// delete.
const QString kOutboxPath = QStringLiteral("/api/outbox");
const QString kAttachmentPath = QStringLiteral("/api/outbox/attachment");
const QString kAttachFailed = QStringLiteral("Couldn't attach that.");
constexpr qsizetype kMostFilesPerUpload = 6;

struct ReadFile {
    QString name;
    QByteArray bytes;
};

std::optional<ReadFile> readLocalFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll has no way to report a failure and returns what it got so far, so the error state is
    // asked here: without this, a file cut off by a read error would be uploaded as if whole.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return ReadFile { QFileInfo(file.fileName()).fileName(), std::move(bytes) };
}

} // namespace

OutboxClient::Outcome<QList<WexaDraft>> OutboxClient::drafts()
{
    const auto reply = co_await m_transport.getList(kOutboxPath);
    if (!reply)
        co_return fail(reply.error());
    auto decoding = offThread([body = reply->body] {
        const auto drafts = decodeEnvelope<Lossy<WexaDraft>>(body, "drafts");
        return drafts ? drafts->values : QList<WexaDraft>();
    });
    co_return co_await std::move(decoding);
}

OutboxClient::Outcome<void> OutboxClient::saveDraft(WexaDraft draft)
{
    const QJsonObject body { { QStringLiteral("id"), draft.id }, { QStringLiteral("to"), draft.to },
        { QStringLiteral("cc"), QJsonArray::fromStringList(draft.cc) },
        { QStringLiteral("bcc"), QJsonArray::fromStringList(draft.bcc) },
        { QStringLiteral("subject"), draft.subject }, { QStringLiteral("body"), draft.body } };
    co_return withoutBody(co_await m_transport.send("PATCH", kOutboxPath, body));
}

OutboxClient::Outcome<void> OutboxClient::sendDraft(WexaDraft draft)
{
    // Here cc and bcc go as one string each, unlike in saveDraft, which sends arrays: the entries
    // x and y become "x, y", and an empty list becomes an empty string.
    const QString separator = QStringLiteral(", ");
    const QJsonObject body { { QStringLiteral("draftId"), draft.id }, { QStringLiteral("to"), draft.to },
        { QStringLiteral("cc"), draft.cc.join(separator) },
        { QStringLiteral("bcc"), draft.bcc.join(separator) }, { QStringLiteral("subject"), draft.subject },
        { QStringLiteral("body"), draft.body } };
    co_return withoutBody(co_await m_transport.send("POST", QStringLiteral("/api/outbox/send"), body));
}

OutboxClient::Outcome<std::optional<QList<DraftAttachment>>> OutboxClient::attach(
    QString draftId, QList<QUrl> files)
{
    MultipartForm form;
    form.addText("draftId", draftId);
    int written = 0;
    // The limit counts entries, not files read: of eight URLs, the last two are never tried, and
    // if two of the first six cannot be read, four files are sent.
    for (const QUrl& url : files.first(std::min(files.size(), kMostFilesPerUpload))) {
        if (const std::optional<ReadFile> file = readLocalFile(url)) {
            form.addFile("files", file->name, FileType::forName(file->name), file->bytes);
            ++written;
        }
    }
    // The form already holds the draft's id at this point, so only the count can tell that no file
    // was added.
    if (written == 0)
        co_return fail(Failure::server(QStringLiteral("Couldn't read that file.")));

    const ServiceTransport::Request request {
        .method = "POST",
        .path = kAttachmentPath,
        .timeout = ServiceTransport::kSendTimeout,
        .contentType = form.contentType(),
        .body = form.finish(),
        .fixedText = kAttachFailed,
    };
    const auto reply = co_await m_transport.exchangeAnyStatus(request);
    if (!reply)
        co_return fail(reply.error());
    // Comes before the body is parsed, so that a refused session is reported as signed out even
    // when the reply holds no JSON.
    if (reply->status == 401 || reply->status == 403)
        co_return fail(Failure::signedOut());

    // {"ok": Boolean, "attachments": [...], "message": text}, each member on its own.
    const std::optional<QJsonValue> json = parseJsonBody(reply->body);
    if (!json || !json->isObject())
        co_return fail(Failure::server(kAttachFailed));
    const QJsonObject object = json->toObject();
    // A missing or non-boolean member counts as false, so a 200 reply without a true "ok" still
    // ends as a failure below.
    const bool ok = object.value(QLatin1StringView("ok")).toBool(false);
    const QJsonValue message = object.value(QLatin1StringView("message"));
    if (reply->status < 200 || reply->status > 299 || !ok)
        co_return fail(Failure::server(message.isString() ? message.toString() : kAttachFailed));
    co_return JsonDecode<QList<DraftAttachment>>::read(object.value(QLatin1StringView("attachments")));
}

OutboxClient::Outcome<std::optional<QList<DraftAttachment>>> OutboxClient::detach(
    QString draftId, QString attachmentId)
{
    const QJsonObject body { { QStringLiteral("draftId"), draftId },
        { QStringLiteral("attId"), attachmentId } };
    const auto reply = co_await m_transport.send("DELETE", kAttachmentPath, body);
    if (!reply)
        co_return fail(reply.error());
    co_return decodeEnvelope<QList<DraftAttachment>>(reply->body, "attachments");
}

OutboxClient::Outcome<void> OutboxClient::discardDraft(QString id)
{
    const QJsonObject body { { QStringLiteral("id"), id } };
    co_return withoutBody(co_await m_transport.send("DELETE", kOutboxPath, body));
}

OutboxClient::Outcome<std::optional<QString>> OutboxClient::revise(QString draftId, QString instruction)
{
    const QJsonObject body { { QStringLiteral("draftId"), draftId },
        { QStringLiteral("instruction"), instruction } };
    const auto reply = co_await m_transport.send("POST", QStringLiteral("/api/outbox/revise"), body);
    if (!reply)
        co_return fail(reply.error());
    // A reply without a readable "body" is a success that holds nothing, so callers must check the
    // optional as well as the outcome.
    co_return decodeEnvelope<QString>(reply->body, "body");
}

} // namespace wexa
