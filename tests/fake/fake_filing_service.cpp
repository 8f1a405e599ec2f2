/*
 * Keeps folders and documents as JSON objects in memory, with each document's contents apart under
 * its id, and answers requests to list and create folders, list documents, file an email
 * attachment and download. The route handlers and public methods lock the mutex and then call
 * State's methods, which rely on that and do not lock. Documents from addFile and from requests
 * both end in State::file, which gives ids and versions. A request names only the attachment to
 * file; its contents come from the source lookup, which has to be set before attachments can be
 * filed.
 */
#include "fake_filing_service.h"

#include "fake_documents.h"
#include "fake_state_json.h"

#include <QDateTime>
#include <QMap>

#include <algorithm>
#include <mutex>

namespace wexa::fake {

namespace {

FakeReply refuse(int status, const QString& message)
{
    return FakeReply::json(status, QJsonObject { { QStringLiteral("error"), message } });
}

// A key that is missing or holds something other than a string gives an empty text, so callers
// treat absent and empty alike.
QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1StringView(key)).toString();
}

} // namespace

// Shared by the service and its route handlers. The mutex cannot be locked twice by one thread, so
// a method here that locked it would hang its callers.
struct FakeFilingService::State {
    mutable std::mutex mutex;
    // A flat list: a nested folder names its parent in "parentId", and one at the top has no such
    // key.
    QList<QJsonObject> folders;
    QList<QJsonObject> files;
    // Kept out of the documents so that listings do not carry the contents.
    QMap<QString, QByteArray> bytes; // by file id
    SourceLookup lookup;
    // The number the next new folder gets, so the first is "fo-1"; nextFile does the same for
    // "fi-1".
    int nextFolder = 1;
    int nextFile = 1;

    // Callers hold the mutex.
    bool hasFolder(const QString& id) const
    {
        return std::any_of(folders.begin(), folders.end(),
            [&](const QJsonObject& folder) { return text(folder, "id") == id; });
    }

    // Checks neither the name nor the parent: createFolder does so for requests, while addFolder
    // stores what it is given.
    QJsonObject newFolder(const QString& name, const std::optional<QString>& parentId)
    {
        QJsonObject folder { { QStringLiteral("id"), QStringLiteral("fo-%1").arg(nextFolder++) },
            { QStringLiteral("name"), name } };
        if (parentId)
            folder.insert(QStringLiteral("parentId"), *parentId);
        folders.append(folder);
        return folder;
    }

    // Files a document; one of the same name in the folder becomes its
    // superseded version.
    QJsonObject file(QJsonObject document, QByteArray content)
    {
        // Filing "Lease agreement.pdf" twice in a folder gives version 1, then 2 with the first
        // archived. A third filing skips the archived one and takes 2 + 1 = 3 from the second. A
        // name differing in case, or the same name in another folder, starts at 1.
        int version = 1;
        // Runs before the new document is appended, or that document would archive itself. The
        // reference is needed for the mark to land in the list and not on a copy.
        for (QJsonObject& other : files) {
            if (text(other, "folderId") == text(document, "folderId")
                && text(other, "name") == text(document, "name")
                && !other.value(QStringLiteral("archived")).toBool()) {
                other.insert(QStringLiteral("archived"), true);
                version = std::max(version, other.value(QStringLiteral("version")).toInt(1) + 1);
            }
        }
        const QString id = QStringLiteral("fi-%1").arg(nextFile++);
        // These three overwrite whatever the caller put under the same keys, so ids stay unique
        // and a new document is always the current one.
        document.insert(QStringLiteral("id"), id);
        document.insert(QStringLiteral("version"), version);
        document.insert(QStringLiteral("archived"), false);
        files.append(document);
        bytes.insert(id, std::move(content));
        return document;
    }

    // Spaces around the name are dropped, so a name of spaces alone is refused. An empty
    // "parentId" means the top, and an unknown one is refused before anything is stored. Two
    // folders may share a name.
    FakeReply createFolder(const QJsonObject& body)
    {
        const QString name = text(body, "name").trimmed();
        if (name.isEmpty())
            return refuse(400, QStringLiteral("Name the folder."));
        std::optional<QString> parent;
        if (!text(body, "parentId").isEmpty()) {
            parent = text(body, "parentId");
            if (!hasFolder(*parent))
                return refuse(404, QStringLiteral("That folder is gone."));
        }
        return FakeReply::json(201, QJsonObject { { QStringLiteral("folder"), newFolder(name, parent) } });
    }

    // Lists the folder's own documents, not those in folders below it. Superseded versions are
    // included only when "archived" is exactly "1". An unknown folder is an error, where an empty
    // one gives an empty list.
    FakeReply list(const FakeRequest& request) const
    {
        const QString folderId = request.queryValue(QStringLiteral("folderId"));
        if (!hasFolder(folderId))
            return refuse(404, QStringLiteral("That folder is gone."));
        const bool withSuperseded = request.queryValue(QStringLiteral("archived")) == QLatin1String("1");
        QJsonArray listed;
        for (const QJsonObject& document : files) {
            if (text(document, "folderId") == folderId
                && (withSuperseded || !document.value(QStringLiteral("archived")).toBool()))
                listed.append(document);
        }
        return FakeReply::json(200, QJsonObject { { QStringLiteral("files"), listed } });
    }

    FakeReply fileAttachment(const QJsonObject& body)
    {
        const QString folderId = text(body, "folderId");
        const QString name = text(body, "attachmentName");
        if (!hasFolder(folderId))
            return refuse(404, QStringLiteral("That folder is gone."));
        // The lookup runs while the mutex is held, so it must not call back into this service.
        // With no lookup set the answer is the same 404 as for an attachment that was not found.
        const std::optional<Source> source = lookup ? lookup(text(body, "sourceObsId"), name) : std::nullopt;
        if (!source)
            return refuse(404, QStringLiteral("That attachment is gone."));
        // Type, sender, subject and date come from the source and not from the request, which
        // supplies only the folder and the names to look up.
        const QJsonObject document { { QStringLiteral("folderId"), folderId },
            { QStringLiteral("name"), name }, { QStringLiteral("contentType"), source->contentType },
            { QStringLiteral("from"), source->from }, { QStringLiteral("subject"), source->subject },
            { QStringLiteral("emailDate"), source->emailDate } };
        return FakeReply::json(
            201, QJsonObject { { QStringLiteral("file"), file(document, source->bytes) } });
    }

    // Looks through all documents, so a superseded version can still be fetched by its id. One
    // without a content type is sent as plain bytes.
    FakeReply download(const FakeRequest& request) const
    {
        const QString id = request.queryValue(QStringLiteral("id"));
        for (const QJsonObject& document : files) {
            if (text(document, "id") == id) {
                const QString type = text(document, "contentType");
                return FakeReply::text(200, bytes.value(id),
                    type.isEmpty() ? QByteArrayLiteral("application/octet-stream") : type.toUtf8());
            }
        }
        return refuse(404, QStringLiteral("That document is gone."));
    }
};

FakeFilingService::FakeFilingService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    // Captured by value in each handler, so the data outlives the service for as long as the
    // routes exist.
    const auto state = m_state;
    server.route("GET", QStringLiteral("/api/filing/folders"), [state](const FakeRequest&) {
        std::lock_guard lock(state->mutex);
        QJsonArray folders;
        for (const QJsonObject& folder : state->folders)
            folders.append(folder);
        return FakeReply::json(200, QJsonObject { { QStringLiteral("folders"), folders } });
    });
    server.route("POST", QStringLiteral("/api/filing/folders"), [state](const FakeRequest& request) {
        // Held for the whole call, so that checking the parent, taking a number and appending
        // count as one step.
        std::lock_guard lock(state->mutex);
        return state->createFolder(request.json());
    });
    server.route("GET", QStringLiteral("/api/filing/files"), [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->list(request);
    });
    server.route("POST", QStringLiteral("/api/filing/files"), [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->fileAttachment(request.json());
    });
    server.route("GET", QStringLiteral("/api/filing/download"), [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->download(request);
    });
}

// Replaces the lookup set before; an empty one turns the filing of attachments off again.
void FakeFilingService::setSourceLookup(SourceLookup lookup)
{
    std::lock_guard lock(m_state->mutex);
    m_state->lookup = std::move(lookup);
}

// Returns the new id, which can be passed as the parent of the next folder.
QString FakeFilingService::addFolder(const QString& name, const std::optional<QString>& parentId)
{
    std::lock_guard lock(m_state->mutex);
    return text(m_state->newFolder(name, parentId), "id");
}

// Does not check that the folder exists. A document with the name of a current one in the same
// folder supersedes it, just as in a request.
QString FakeFilingService::addFile(QJsonObject file, QByteArray bytes)
{
    std::lock_guard lock(m_state->mutex);
    return text(m_state->file(std::move(file), std::move(bytes)), "id");
}

QJsonArray FakeFilingService::folders() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonArray list;
    for (const QJsonObject& folder : m_state->folders)
        list.append(folder);
    return list;
}

// Gives a copy with the superseded versions included, in the order they were filed.
QJsonArray FakeFilingService::files() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonArray list;
    for (const QJsonObject& document : m_state->files)
        list.append(document);
    return list;
}

// Ids follow the order of the calls: on an empty service Household is "fo-1" and Lease "fo-2", the
// id a demo contact points to, so a folder added ahead of them would break that link.
void FakeFilingService::seedDemo()
{
    // The cabinet's top is called Home already: no folder there shares the name.
    const QString household = addFolder(QStringLiteral("Household"));
    const QString lease = addFolder(QStringLiteral("Lease"), household);
    const QString insurance = addFolder(QStringLiteral("Insurance"), household);
    const QString work = addFolder(QStringLiteral("Work"));
    const QString invoices = addFolder(QStringLiteral("Invoices"), work);
    addFolder(QStringLiteral("Tax"));

    const QString agent = QStringLiteral("lettings@seapointhomes.test");
    const QString pdf = QStringLiteral("application/pdf");
    const QString lastYear = QDateTime::currentDateTimeUtc().addYears(-1).toString(Qt::ISODate);
    const QString lastWeek = QDateTime::currentDateTimeUtc().addDays(-7).toString(Qt::ISODate);
    addFile({ { QStringLiteral("folderId"), lease },
                { QStringLiteral("name"), QStringLiteral("Lease agreement.pdf") },
                { QStringLiteral("contentType"), pdf }, { QStringLiteral("from"), agent },
                { QStringLiteral("subject"), QStringLiteral("Your lease") },
                { QStringLiteral("emailDate"), lastYear },
                { QStringLiteral("docType"), QStringLiteral("lease") } },
        fakePdf(QStringLiteral("Lease agreement, first year")));
    // Has the folder and name of the document before it, so it becomes version 2 and archives last
    // year's. Swapping the two calls would leave the old lease as the current one.
    addFile(
        { { QStringLiteral("folderId"), lease },
            { QStringLiteral("name"), QStringLiteral("Lease agreement.pdf") },
            { QStringLiteral("contentType"), pdf }, { QStringLiteral("from"), agent },
            { QStringLiteral("subject"), QStringLiteral("Signed lease renewal") },
            { QStringLiteral("emailDate"), lastWeek }, { QStringLiteral("docType"), QStringLiteral("lease") },
            { QStringLiteral("extracted"),
                QJsonObject { { QStringLiteral("docType"), QStringLiteral("Residential lease") },
                    { QStringLiteral("summary"),
                        QStringLiteral("Twelve-month renewal of the flat in Sea Point at R14,500 a month.") },
                    { QStringLiteral("fields"),
                        QJsonObject { { QStringLiteral("Monthly rent"), QStringLiteral("R14,500") },
                            { QStringLiteral("Deposit"), QStringLiteral("R29,000") },
                            { QStringLiteral("Ends"), QStringLiteral("28 February") } } } } } },
        fakePdf(QStringLiteral("Lease agreement, renewed")));
    addFile({ { QStringLiteral("folderId"), insurance },
                { QStringLiteral("name"), QStringLiteral("Household policy schedule.pdf") },
                { QStringLiteral("contentType"), pdf },
                { QStringLiteral("from"), QStringLiteral("policies@safehome.test") },
                { QStringLiteral("subject"), QStringLiteral("Your policy schedule") },
                { QStringLiteral("emailDate"), lastYear },
                { QStringLiteral("docType"), QStringLiteral("policy") },
                { QStringLiteral("extracted"),
                    QJsonObject { { QStringLiteral("summary"),
                        QStringLiteral("Household contents cover of R450,000.") } } } },
        fakePdf(QStringLiteral("Household policy schedule")));
    // Has no sender, subject or date, which shows a document that did not come from an email.
    addFile(
        { { QStringLiteral("folderId"), invoices }, { QStringLiteral("name"), QStringLiteral("Notes.txt") },
            { QStringLiteral("contentType"), QStringLiteral("text/plain") } },
        "Invoices go out on the 25th.\n");
}

// Contents go through state_json::text because JSON has no type for raw bytes, and loadState turns
// them back. The source lookup is a function and is not saved, so it has to be set again in a new
// service.
QJsonObject FakeFilingService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonObject bytes;
    for (auto file = m_state->bytes.cbegin(); file != m_state->bytes.cend(); ++file)
        bytes.insert(file.key(), state_json::text(file.value()));
    return QJsonObject { { QStringLiteral("folders"), state_json::array(m_state->folders) },
        { QStringLiteral("files"), state_json::array(m_state->files) }, { QStringLiteral("bytes"), bytes },
        { QStringLiteral("nextFolder"), m_state->nextFolder },
        { QStringLiteral("nextFile"), m_state->nextFile } };
}

void FakeFilingService::loadState(const QJsonObject& state)
{
    std::lock_guard lock(m_state->mutex);
    m_state->folders = state_json::objects(state.value(QStringLiteral("folders")));
    m_state->files = state_json::objects(state.value(QStringLiteral("files")));
    // The loop below only inserts, so without this the contents of documents no longer listed
    // would stay behind.
    m_state->bytes.clear();
    const QJsonObject bytes = state.value(QStringLiteral("bytes")).toObject();
    for (auto file = bytes.begin(); file != bytes.end(); ++file)
        m_state->bytes.insert(file.key(), state_json::bytes(file.value()));
    // A missing counter reads as 0 and is raised to 1, the number a new service starts from. The
    // counters are restored because a reused file id would overwrite the contents of the document
    // that already has it.
    m_state->nextFolder = std::max(1, state.value(QStringLiteral("nextFolder")).toInt());
    m_state->nextFile = std::max(1, state.value(QStringLiteral("nextFile")).toInt());
}

} // namespace wexa::fake
