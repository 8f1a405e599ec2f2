// WexaAPI: the outbox, where drafted replies wait for the user's word.

#include "client/wexa_api.h"

#include "client/direct_request.h"
#include "client/file_type.h"
#include "client/json_decode.h"
#include "client/lossy.h"
#include "client/multipart_form.h"

#include <QFile>
#include <QFileInfo>

namespace wexa {

namespace {

// GET lists the drafts, PATCH saves one and DELETE discards one; the draft's id goes in the body,
// not in the path.
const QString kOutboxPath = QStringLiteral("/api/outbox");
const QString kAttachmentPath = QStringLiteral("/api/outbox/attachment");
const QString kAttachFailed = QStringLiteral("Couldn't attach that.");
// attach() takes the first six files and drops the rest without an error.
constexpr qsizetype kMostFilesPerUpload = 6;

struct ReadFile {
    QString name;
    QByteArray bytes;
};

// Reads the whole file into memory in one blocking call. Gives nothing for an address that isn't a
// local file, a file that won't open, or a read that breaks off; an empty file is a valid result
// with no bytes.
std::optional<ReadFile> readLocalFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before a failure and doesn't report one itself. Without
    // this test a half-read file would be uploaded as if it were whole.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Only the last part of the path is kept, so "/home/me/a.pdf" goes out as "a.pdf" and the
    // user's folder names stay here.
    return ReadFile { QFileInfo(file.fileName()).fileName(), std::move(bytes) };
}

} // namespace

WexaAPI::Outcome<QList<WexaDraft>> WexaAPI::drafts()
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await get(session, kOutboxPath, {});
    if (!reply)
        co_return fail(reply.error());
    const auto drafts = decodeEnvelope<Lossy<WexaDraft>>(reply->body, "drafts");
    // A reply that can't be decoded gives an empty list, not an error.
    co_return drafts ? drafts->values : QList<WexaDraft>();
}

WexaAPI::Outcome<void> WexaAPI::saveDraft(WexaDraft draft)
{
    const QPointer<Session> session = m_session;
    // Here cc and bcc are JSON arrays and the key is "id"; sendDraft() names it "draftId" and
    // joins each list into one text. The two bodies aren't interchangeable.
    const QJsonObject body { { QStringLiteral("id"), draft.id }, { QStringLiteral("to"), draft.to },
        { QStringLiteral("cc"), QJsonArray::fromStringList(draft.cc) },
        { QStringLiteral("bcc"), QJsonArray::fromStringList(draft.bcc) },
        { QStringLiteral("subject"), draft.subject }, { QStringLiteral("body"), draft.body } };
    const auto reply = co_await send(session, kOutboxPath, body, "PATCH");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

WexaAPI::Outcome<void> WexaAPI::sendDraft(WexaDraft draft)
{
    const QPointer<Session> session = m_session;
    const QString separator = QStringLiteral(", ");
    // The cc entries ann and bob become the single text "ann, bob"; an empty list becomes empty
    // text.
    const QJsonObject body { { QStringLiteral("draftId"), draft.id }, { QStringLiteral("to"), draft.to },
        { QStringLiteral("cc"), draft.cc.join(separator) },
        { QStringLiteral("bcc"), draft.bcc.join(separator) }, { QStringLiteral("subject"), draft.subject },
        { QStringLiteral("body"), draft.body } };
    const auto reply = co_await send(session, QStringLiteral("/api/outbox/send"), body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

// Builds its own multipart request, so it fetches the token and judges the status itself. The
// token comes first, so no file is read when there is none.
WexaAPI::Outcome<std::optional<QList<DraftAttachment>>> WexaAPI::attach(QString draftId, QList<QUrl> files)
{
    const QPointer<Session> session = m_session;
    const auto token = co_await bearerToken(session);
    if (!token)
        co_return fail(token.error());

    MultipartForm form;
    form.addText("draftId", draftId);
    int written = 0;
    // first() must not be asked for more than the list holds, hence the min. With eight files, six
    // are tried; one that can't be read is skipped, and the seventh doesn't take its place.
    for (const QUrl& url : files.first(std::min(files.size(), kMostFilesPerUpload))) {
        if (const std::optional<ReadFile> file = readLocalFile(url)) {
            form.addFile("files", file->name, FileType::forName(file->name), file->bytes);
            ++written;
        }
    }
    // One readable file is enough to go on. The request is given up only when none could be added,
    // an empty list of files included.
    if (written == 0)
        co_return fail(Failure::server(QStringLiteral("Couldn't read that file.")));

    QNetworkRequest request = serviceRequest(kAttachmentPath, token.value(), kSendTimeout);
    request.setHeader(QNetworkRequest::ContentTypeHeader, form.contentType());
    const auto reply = co_await DirectRequest::send(session, request, "POST", form.finish());
    if (!reply)
        co_return fail(Failure::offline());
    // Tested before the body is looked at, so a sign-in refusal is reported as such whatever
    // message comes with it.
    if (reply->status == 401 || reply->status == 403)
        co_return fail(Failure::signedOut());

    // {"ok": Boolean, "attachments": [...], "message": text}, each member on its own.
    const std::optional<QJsonValue> json = parseJsonBody(reply->body);
    if (!json || !json->isObject())
        co_return fail(Failure::server(kAttachFailed));
    const QJsonObject object = json->toObject();
    // Unlike in madeBooking(), a missing "ok" counts as a failure here, and so does one that isn't
    // a Boolean.
    const bool ok = object.value(QLatin1StringView("ok")).toBool(false);
    const QJsonValue message = object.value(QLatin1StringView("message"));
    // The service's own message wins when it is text: status 200 with {"ok": false, "message":
    // "Too big"} fails with "Too big". Without one, the general text is used.
    if (reply->status < 200 || reply->status > 299 || !ok)
        co_return fail(Failure::server(message.isString() ? message.toString() : kAttachFailed));
    co_return JsonDecode<QList<DraftAttachment>>::read(object.value(QLatin1StringView("attachments")));
}

WexaAPI::Outcome<std::optional<QList<DraftAttachment>>> WexaAPI::detach(QString draftId, QString attachmentId)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("draftId"), draftId },
        { QStringLiteral("attId"), attachmentId } };
    const auto reply = co_await send(session, kAttachmentPath, body, "DELETE");
    if (!reply)
        co_return fail(reply.error());
    // The attachments returned are those the reply lists, not a local list with one entry removed.
    co_return decodeEnvelope<QList<DraftAttachment>>(reply->body, "attachments");
}

WexaAPI::Outcome<void> WexaAPI::discardDraft(QString id)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("id"), id } };
    const auto reply = co_await send(session, kOutboxPath, body, "DELETE");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

// Sends only the draft's id and the instruction, so edits that haven't gone out through
// saveDraft() aren't part of the request. It returns the revised body text, and the caller's draft
// is left as it was.
WexaAPI::Outcome<std::optional<QString>> WexaAPI::revise(QString draftId, QString instruction)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("draftId"), draftId },
        { QStringLiteral("instruction"), instruction } };
    const auto reply = co_await send(session, QStringLiteral("/api/outbox/revise"), body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return decodeEnvelope<QString>(reply->body, "body");
}

} // namespace wexa
