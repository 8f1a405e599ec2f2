/*
 * Serves the outbox endpoints from one State object that holds the drafts as JSON, the attachment
 * bytes by id and the next attachment number. The constructor mounts the routes, and each handler
 * takes the State's mutex before it reads the drafts or calls the State method that does the work.
 * Drafts come in through addDraft, seedDemo or loadState; the client can then change, send or
 * discard them but has no route to create one. A draft's JSON lists its attachments by id and name
 * only, so methods that change attachments must keep that list and the stored files in step.
 */
#include "fake_outbox_service.h"

#include "fake_state_json.h"

#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <mutex>

namespace wexa::fake {

namespace {

// The error shape of the JSON endpoints, a lone "error" text. Uploads answer in another shape, see
// refuseUpload.
FakeReply refuse(int status, const QString& message)
{
    return FakeReply::json(status, QJsonObject { { QStringLiteral("error"), message } });
}

// Upload failures carry "ok": false and a "message", matching the "ok": true of a successful
// upload, so a client can test the same key either way.
FakeReply refuseUpload(int status, const QString& message)
{
    return FakeReply::json(
        status, QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("message"), message } });
}

FakeReply accepted() { return FakeReply::json(200, QJsonObject { { QStringLiteral("ok"), true } }); }

// UTC time as ISO text in whole seconds. isoNow(70) adds -60 * 70 = -4200 seconds, that is, 70
// minutes ago.
QString isoNow(qint64 minutesAgo = 0)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODate);
}

QJsonArray splitAddresses(const QString& text)
{
    QJsonArray list;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!piece.trimmed().isEmpty())
            list.append(piece.trimmed());
    }
    return list;
}

} // namespace

// Shared by the service object and the route handlers through shared_ptr, so it lives until the
// last of them is gone.
struct FakeOutboxService::State {
    // Guards the three members below. It is not recursive, so the methods of State must not lock
    // it themselves: their callers already hold it.
    mutable std::mutex mutex;
    // In the order they were added, which is also the order the list endpoint returns.
    QList<QJsonObject> drafts;
    QMap<QString, StoredAttachment> files; // by attachment id
    // Only counts up, so an id is not handed out again after its file is removed: detach "att-1"
    // and the next upload is still "att-2".
    int nextAttachment = 1;

    // Callers hold the mutex.
    QJsonObject* draft(const QString& id)
    {
        // The pointer returned leads into the list, so it is good only until a draft is added or
        // removed and only while the mutex is held. If two drafts share an id, the first one wins.
        // A request without an id searches for the empty string and so normally finds nothing.
        for (QJsonObject& draft : drafts) {
            if (draft.value(QStringLiteral("id")).toString() == id)
                return &draft;
        }
        return nullptr;
    }

    // Replaces all five editable fields at once: one that is missing from the request becomes
    // empty rather than keeping its old value. Status, creation time and attachments stay as they
    // are.
    FakeReply save(const QJsonObject& body)
    {
        QJsonObject* target = draft(body.value(QStringLiteral("id")).toString());
        if (!target)
            return refuse(404, QStringLiteral("That draft is gone."));
        // Sent is final for editing: once send has set this status, both save and send answer 409.
        if (target->value(QStringLiteral("status")).toString() == QLatin1String("sent"))
            return refuse(409, QStringLiteral("That reply has already gone."));
        for (const char* key : { "to", "subject", "body" })
            target->insert(QLatin1StringView(key), body.value(QLatin1StringView(key)).toString());
        // Here the copies arrive as arrays, while send gets them as text. A value that is not an
        // array reads as an empty one and clears the list.
        for (const char* key : { "cc", "bcc" })
            target->insert(QLatin1StringView(key), body.value(QLatin1StringView(key)).toArray());
        return accepted();
    }

    // Takes the final fields along with the request, so edits that were not saved first are still
    // stored. The draft stays in the list afterwards, marked as sent.
    FakeReply send(const QJsonObject& body)
    {
        QJsonObject* target = draft(body.value(QStringLiteral("draftId")).toString());
        if (!target)
            return refuse(404, QStringLiteral("That draft is gone."));
        if (target->value(QStringLiteral("status")).toString() == QLatin1String("sent"))
            return refuse(409, QStringLiteral("That reply has already gone."));
        // Checked before the first insert, so a refused send leaves the stored draft untouched.
        // Only "to" counts: addresses in "cc" or "bcc" alone are not enough.
        if (body.value(QStringLiteral("to")).toString().trimmed().isEmpty())
            return refuse(400, QStringLiteral("Add a recipient first."));
        for (const char* key : { "to", "subject", "body" })
            target->insert(QLatin1StringView(key), body.value(QLatin1StringView(key)).toString());
        // Stored as arrays, the same shape that save writes, so readers of a draft need not know
        // which of the two wrote it last.
        for (const char* key : { "cc", "bcc" })
            target->insert(
                QLatin1StringView(key), splitAddresses(body.value(QLatin1StringView(key)).toString()));
        target->insert(QStringLiteral("status"), QStringLiteral("sent"));
        target->insert(QStringLiteral("sentAt"), isoNow());
        return accepted();
    }

    // Goes over the parts twice, first for the draft's id and then for the files, because the id
    // may come after the files in the form.
    FakeReply upload(const FakeRequest& request)
    {
        const QList<FakePart> parts = request.parts();
        QString draftId;
        for (const FakePart& part : parts) {
            // A part without a file name is a plain form field; this keeps an uploaded file that
            // happens to be named "draftId" from being read as the id.
            if (part.name == "draftId" && !part.fileName)
                draftId = QString::fromUtf8(part.data);
        }
        QJsonObject* target = draft(draftId);
        if (!target)
            return refuseUpload(404, QStringLiteral("That draft is gone."));
        // A copy of the draft's list: the new entries reach the draft only through the insert
        // after the loop.
        QJsonArray attachments = target->value(QStringLiteral("attachments")).toArray();
        const qsizetype before = attachments.size();
        for (const FakePart& part : parts) {
            // Several parts may be named "files", and each one with a file name becomes its own
            // attachment. Other parts are passed over without an error.
            if (part.name != "files" || !part.fileName)
                continue;
            const QString id = QStringLiteral("att-%1").arg(nextAttachment++);
            const QString name = QString::fromUtf8(*part.fileName);
            // The bytes go here and only the id and name into the draft, which keeps file contents
            // out of the draft list sent to the client.
            files.insert(id, StoredAttachment { name, part.contentType, part.data });
            attachments.append(
                QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), name } });
        }
        // Compares sizes because the draft may have had attachments already: with two before and
        // two after, no file came in. Nothing has been stored at this point, so the refusal leaves
        // no trace.
        if (attachments.size() == before)
            return refuseUpload(400, QStringLiteral("Choose a file to attach."));
        target->insert(QStringLiteral("attachments"), attachments);
        // Replies with the whole list, older attachments included, so the client can replace its
        // own instead of merging.
        return FakeReply::json(200,
            QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("attachments"), attachments } });
    }

    // Rebuilds the draft's list without the given attachment and replies with what remains, which
    // may be an empty array.
    FakeReply detach(const QJsonObject& body)
    {
        QJsonObject* target = draft(body.value(QStringLiteral("draftId")).toString());
        if (!target)
            return refuse(404, QStringLiteral("That draft is gone."));
        const QString id = body.value(QStringLiteral("attId")).toString();
        QJsonArray remaining;
        bool found = false;
        for (const QJsonValue& attachment : target->value(QStringLiteral("attachments")).toArray()) {
            if (attachment.toObject().value(QStringLiteral("id")).toString() == id)
                found = true;
            else
                remaining.append(attachment);
        }
        // The search covers this draft's list only. The id of a file on another draft therefore
        // ends here, before its bytes are removed.
        if (!found)
            return refuse(404, QStringLiteral("That attachment is gone."));
        files.remove(id);
        target->insert(QStringLiteral("attachments"), remaining);
        return FakeReply::json(200, QJsonObject { { QStringLiteral("attachments"), remaining } });
    }

    // Deletes a draft whatever its status, sent ones too.
    FakeReply discard(const QJsonObject& body)
    {
        const QString id = body.value(QStringLiteral("id")).toString();
        for (qsizetype i = 0; i < drafts.size(); ++i) {
            if (drafts[i].value(QStringLiteral("id")).toString() == id) {
                // Its files go with it: nothing can reach them any more.
                for (const QJsonValue& attachment : drafts[i].value(QStringLiteral("attachments")).toArray())
                    files.remove(attachment.toObject().value(QStringLiteral("id")).toString());
                // Must come after the loop over its attachments, which still reads the draft.
                // Returning at once also means the index is not used again after the later drafts
                // have moved up.
                drafts.removeAt(i);
                return accepted();
            }
        }
        return refuse(404, QStringLiteral("That draft is gone."));
    }

    // A rewrite that shows the instruction was heard: "shorter" keeps the
    // first paragraph, "formal" greets formally, anything else adds a line.
    FakeReply revise(const QJsonObject& body)
    {
        // Works on the stored body, not on text from the request, so the client has to save its
        // edits first to have them revised.
        QJsonObject* target = draft(body.value(QStringLiteral("draftId")).toString());
        if (!target)
            return refuse(404, QStringLiteral("That draft is gone."));
        const QString instruction = body.value(QStringLiteral("instruction")).toString().trimmed();
        if (instruction.isEmpty())
            return refuse(400, QStringLiteral("Tell me how to change it."));
        QString text = target->value(QStringLiteral("body")).toString();
        // Tested in this order, so an instruction with both words only shortens. "Hi
        // Thandi,\n\n15:00 works." is cut to "Hi Thandi,", and a text with no blank line is kept
        // whole. The formal case changes "Hi" only at the very start and only as a full word: "Hi
        // Thandi" becomes "Dear Thandi".
        if (instruction.contains(QLatin1String("short"), Qt::CaseInsensitive))
            text = text.section(QStringLiteral("\n\n"), 0, 0);
        else if (instruction.contains(QLatin1String("formal"), Qt::CaseInsensitive))
            text.replace(QRegularExpression(QStringLiteral("^Hi\\b")), QStringLiteral("Dear"));
        else
            text += QStringLiteral("\n\n(%1)").arg(instruction);
        target->insert(QStringLiteral("body"), text);
        return FakeReply::json(200, QJsonObject { { QStringLiteral("body"), text } });
    }
};

FakeOutboxService::FakeOutboxService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    // The handlers capture this copy of the pointer rather than the service object, so they stay
    // valid even if the server outlives the service.
    const auto state = m_state;
    const QString outbox = QStringLiteral("/api/outbox");
    const QString attachment = QStringLiteral("/api/outbox/attachment");
    // Builds the list under the lock, so a reply cannot show a draft half changed by another
    // request.
    server.route("GET", outbox, [state](const FakeRequest&) {
        std::lock_guard lock(state->mutex);
        QJsonArray drafts;
        for (const QJsonObject& draft : state->drafts)
            drafts.append(draft);
        return FakeReply::json(200, QJsonObject { { QStringLiteral("drafts"), drafts } });
    });
    server.route("PATCH", outbox, [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->save(request.json());
    });
    server.route("DELETE", outbox, [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->discard(request.json());
    });
    server.route("POST", QStringLiteral("/api/outbox/send"), [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->send(request.json());
    });
    // Gets the request itself, not its JSON, because the body is a multipart form.
    server.route("POST", attachment, [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->upload(request);
    });
    server.route("DELETE", attachment, [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->detach(request.json());
    });
    server.route("POST", QStringLiteral("/api/outbox/revise"), [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->revise(request.json());
    });
}

// Fills in what is missing and appends. There is no default for "id", which the caller must supply
// and keep unique, since the endpoints find drafts by it.
void FakeOutboxService::addDraft(QJsonObject draft)
{
    // The empty arrays make sure that a reader finds a list under these keys even for a draft
    // given without them.
    const QList<QPair<QString, QJsonValue>> defaults { { QStringLiteral("status"), QStringLiteral("draft") },
        { QStringLiteral("createdAt"), isoNow() }, { QStringLiteral("cc"), QJsonArray() },
        { QStringLiteral("bcc"), QJsonArray() }, { QStringLiteral("attachments"), QJsonArray() } };
    for (const auto& [key, value] : defaults) {
        // Looks at the key, not its value: "status" given as "sent" stays, and so does an explicit
        // null.
        if (!draft.contains(key))
            draft.insert(key, value);
    }
    std::lock_guard lock(m_state->mutex);
    m_state->drafts.append(draft);
}

// A snapshot: later changes to the drafts do not show in the array returned.
QJsonArray FakeOutboxService::drafts() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonArray list;
    for (const QJsonObject& draft : m_state->drafts)
        list.append(draft);
    return list;
}

// Leaves the attachment number as it is, so an id from before the clear cannot come to mean a new
// file.
void FakeOutboxService::clear()
{
    std::lock_guard lock(m_state->mutex);
    m_state->drafts.clear();
    m_state->files.clear();
}

// Gives the file only if it is stored and the given draft lists it. The right attachment id with
// the wrong draft id gives nothing.
std::optional<FakeOutboxService::StoredAttachment> FakeOutboxService::attachment(
    const QString& draftId, const QString& attachmentId) const
{
    std::lock_guard lock(m_state->mutex);
    const QJsonObject* draft = m_state->draft(draftId);
    if (!draft || !m_state->files.contains(attachmentId))
        return std::nullopt;
    for (const QJsonValue& attachment : draft->value(QStringLiteral("attachments")).toArray()) {
        if (attachment.toObject().value(QStringLiteral("id")).toString() == attachmentId)
            return m_state->files.value(attachmentId);
    }
    return std::nullopt;
}

// Meant for an empty outbox: addDraft does not look for duplicates, so a second call would add all
// five drafts again under the same ids.
void FakeOutboxService::seedDemo()
{
    addDraft({ { QStringLiteral("id"), QStringLiteral("dr-1") },
        { QStringLiteral("to"), QStringLiteral("thandi.mokoena@harbourlaw.test") },
        { QStringLiteral("subject"), QStringLiteral("Re: Moving Thursday's meeting") },
        { QStringLiteral("body"),
            QStringLiteral("Hi Thandi,\n\n15:00 on Thursday works for me. I've moved it in my diary.\n\n"
                           "See you then.") },
        { QStringLiteral("fromLabel"), QStringLiteral("Work") },
        { QStringLiteral("createdAt"), isoNow(70) } });
    addDraft({ { QStringLiteral("id"), QStringLiteral("dr-2") },
        { QStringLiteral("to"), QStringLiteral("accounts@capeplumbing.test") },
        { QStringLiteral("cc"), QJsonArray { QStringLiteral("bookkeeper@ledgerly.test") } },
        { QStringLiteral("subject"), QStringLiteral("Re: Invoice INV-2291") },
        { QStringLiteral("body"),
            QStringLiteral("Hi,\n\nThanks for the invoice. Payment of R1,850.00 will go through on Thursday; "
                           "proof of payment attached.\n\nRegards") },
        { QStringLiteral("attachments"),
            QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("att-demo") },
                { QStringLiteral("name"), QStringLiteral("Proof of payment.txt") } } } },
        { QStringLiteral("createdAt"), isoNow(30) } });
    // Gives its own status and times, so the defaults do not apply: created 60 * 26 minutes, or 26
    // hours, ago and sent an hour later.
    addDraft({ { QStringLiteral("id"), QStringLiteral("dr-3") },
        { QStringLiteral("to"), QStringLiteral("lettings@seapointhomes.test") },
        { QStringLiteral("subject"), QStringLiteral("Re: Signed lease renewal") },
        { QStringLiteral("body"), QStringLiteral("Thank you, received with thanks.") },
        { QStringLiteral("status"), QStringLiteral("sent") },
        { QStringLiteral("createdAt"), isoNow(60 * 26) }, { QStringLiteral("sentAt"), isoNow(60 * 25) } });
    addDraft({ { QStringLiteral("id"), QStringLiteral("dr-4") },
        { QStringLiteral("to"), QStringLiteral("sipho.dlamini@northwind.test") },
        { QStringLiteral("cc"), QJsonArray { QStringLiteral("projects@northwind.test") } },
        { QStringLiteral("bcc"), QJsonArray { QStringLiteral("me@wexa.test") } },
        { QStringLiteral("subject"), QStringLiteral("Re: Kitchen quote and drawings") },
        { QStringLiteral("body"),
            QStringLiteral("Hi Sipho,\n\nThanks for the revised quote. I've attached the signed copy and the "
                           "floor plan with the measurements you asked for.\n\nCould the team start on the "
                           "14th?\n\nBest") },
        { QStringLiteral("attachments"),
            QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("att-quote") },
                             { QStringLiteral("name"), QStringLiteral("Quote Q-1182 signed.pdf") } },
                QJsonObject { { QStringLiteral("id"), QStringLiteral("att-plan") },
                    { QStringLiteral("name"),
                        QStringLiteral("Kitchen floor plan with measurements, v3.png") } } } },
        { QStringLiteral("createdAt"), isoNow(5) } });
    addDraft({ { QStringLiteral("id"), QStringLiteral("dr-5") },
        { QStringLiteral("to"), QStringLiteral("reception@greenpoint-dental.test") },
        { QStringLiteral("subject"), QStringLiteral("Re: Appointment reminder") },
        { QStringLiteral("body"), QStringLiteral("Hi,\n\nConfirming Tuesday at 10:30. Thank you.") },
        { QStringLiteral("status"), QStringLiteral("sent") },
        { QStringLiteral("createdAt"), isoNow(60 * 50) }, { QStringLiteral("sentAt"), isoNow(60 * 49) } });
    // Taken only now because addDraft locks the same mutex; holding it from the top would block on
    // the first draft. The ids below must match those in the drafts above, or attachment() would
    // not find the files.
    std::lock_guard lock(m_state->mutex);
    m_state->files.insert(QStringLiteral("att-demo"),
        StoredAttachment { QStringLiteral("Proof of payment.txt"), "text/plain",
            "Paid R1,850.00 to Cape Plumbing, reference INV-2291.\n" });
    m_state->files.insert(QStringLiteral("att-quote"),
        StoredAttachment { QStringLiteral("Quote Q-1182 signed.pdf"), "application/pdf", "%PDF-1.4 demo\n" });
    m_state->files.insert(QStringLiteral("att-plan"),
        StoredAttachment {
            QStringLiteral("Kitchen floor plan with measurements, v3.png"), "image/png", "demo" });
}

// Writes all three members under one lock, so drafts and files in the result belong together.
// loadState reads the same keys back.
QJsonObject FakeOutboxService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonObject files;
    for (auto file = m_state->files.cbegin(); file != m_state->files.cend(); ++file)
        files.insert(file.key(),
            QJsonObject { { QStringLiteral("name"), file->name },
                { QStringLiteral("contentType"), QString::fromLatin1(file->contentType) },
                { QStringLiteral("bytes"), state_json::text(file->bytes) } });
    // The number is saved too: with "att-1" to "att-3" on file, a restart from 1 would let a new
    // upload overwrite a stored file.
    return QJsonObject { { QStringLiteral("drafts"), state_json::array(m_state->drafts) },
        { QStringLiteral("files"), files }, { QStringLiteral("nextAttachment"), m_state->nextAttachment } };
}

void FakeOutboxService::loadState(const QJsonObject& state)
{
    std::lock_guard lock(m_state->mutex);
    m_state->drafts = state_json::objects(state.value(QStringLiteral("drafts")));
    m_state->files.clear();
    // Only the files of a draft kept: a state file written before discarding
    // forgot them may still hold files of drafts that are gone.
    QSet<QString> attached;
    // Collects every id that a loaded draft lists, so the drafts have to be in place before the
    // files are read.
    for (const QJsonObject& draft : std::as_const(m_state->drafts)) {
        for (const QJsonValue& attachment : draft.value(QStringLiteral("attachments")).toArray())
            attached.insert(attachment.toObject().value(QStringLiteral("id")).toString());
    }
    const QJsonObject files = state.value(QStringLiteral("files")).toObject();
    for (auto file = files.begin(); file != files.end(); ++file) {
        if (!attached.contains(file.key()))
            continue;
        const QJsonObject stored = file.value().toObject();
        m_state->files.insert(file.key(),
            StoredAttachment { stored.value(QStringLiteral("name")).toString(),
                stored.value(QStringLiteral("contentType")).toString().toLatin1(),
                state_json::bytes(stored.value(QStringLiteral("bytes"))) });
    }
    // A state without this key reads as 0, which the lower bound turns into 1; a saved 7 stays 7.
    m_state->nextAttachment = std::max(1, state.value(QStringLiteral("nextAttachment")).toInt());
}

} // namespace wexa::fake
