#include "operation_outcome.h"
#include "signed_in_service.h"

#include "client/filing_client.h"

#include "fake_filing_service.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace wexa;
using namespace wexa::fake;
using Failure = FilingClient::Failure;
using Operation = test::OperationOn<FilingClient>;
using QueryItems = QList<QPair<QString, QString>>;

// QTest keeps column values in QVariant, so this function type must be known to the meta-type
// system before addColumn<Operation>() and QFETCH can carry it.
Q_DECLARE_METATYPE(Operation)

namespace {

// Expected when a request that changes something fails and the reply has no error text to show.
const QString kFinish = QStringLiteral("Wexa couldn't finish that. Try again.");
// Expected when reading folders or files fails, even if the service sent its own text: the 404 row
// below says "No such folder." and still ends up as this sentence.
const QString kFetch = QStringLiteral("Wexa couldn't fetch that.");
// Expected for a download the service answers with anything but the document, whatever the status
// or text.
const QString kDocumentFailed = QStringLiteral("Couldn't fetch that document.");
const QString kDownloadPath = QStringLiteral("/api/filing/download");

// A file that can't be opened gives a marker instead of empty bytes, so a missing file can't pass
// for an empty one. aLaterDownloadReplacesTheFile relies on that difference.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Prepares a file for a test. A failed or short write ends the whole run, because a test that
// starts without its file would prove nothing.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("could not write %s", qPrintable(path));
}

// Uses lstat, so a link standing where the folder should be reports its own mode and not its
// target's. The mask drops the file type and keeps the permission bits: a directory with st_mode
// 040700 gives 0700. A missing path gives -1, which no real mode can equal.
int modeOf(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test function, and
// around each row where a test has a _data function. State that must not leak between rows
// therefore belongs in init().
class TestFilingService : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Built on the server inside m_service, so it is created after it and released before it.
    std::unique_ptr<FakeFilingService> m_filing;
    std::unique_ptr<QTemporaryDir> m_runtime; // this test's XDG_RUNTIME_DIR
    // The environment as it was before the run, read before init() first changes it and put back
    // in cleanupTestCase().
    QByteArray m_savedRuntime;
    QByteArray m_savedCache;

    test::SignedInService& service() { return *m_service; }
    // Makes a new client over the shared session each time. In waitFor(filing().folders()) the
    // temporary lives until the end of the full expression, so the client still exists while the
    // wait runs.
    FilingClient filing() { return FilingClient(service().session); }
    // Where downloads are expected. It only builds the path and creates nothing, so a test can
    // first put a link or a folder with looser permissions there.
    QString filingFolder() const { return m_runtime->filePath(QStringLiteral("WexaFiling")); }
    // Scripts the reply for the download path without regard to the document id, so a test that
    // cares about the id has to look at the recorded request.
    void serveDocument(const QByteArray& bytes, int status = 200)
    {
        service().server.script("GET", kDownloadPath, FakeReply::text(status, bytes, "application/pdf"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_savedCache = qgetenv("XDG_CACHE_HOME");
        m_service = std::make_unique<test::SignedInService>();
        m_filing = std::make_unique<FakeFilingService>(service().server);
        m_filing->seedDemo();
        m_filing->setSourceLookup([](const QString& obsId, const QString& name) {
            std::optional<FakeFilingService::Source> source;
            if (obsId == QLatin1String("em-3") && name == QLatin1String("Lease agreement.pdf"))
                source = FakeFilingService::Source { QStringLiteral("application/pdf"), "%PDF-renewed",
                    QStringLiteral("lettings@seapointhomes.test"), QStringLiteral("Signed lease renewal"),
                    QStringLiteral("2026-03-02T08:00:00Z") };
            return source;
        });
    }
    // A new directory for each row keeps one row's downloads out of the next one's folder
    // listings, which must match exactly.
    void init()
    {
        service().reset();
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        // The environment holds bytes, so the path goes through the same encoding Qt uses for file
        // names.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    }
    // Destroying the QTemporaryDir also deletes the directory with everything downloaded into it.
    void cleanup() { m_runtime.reset(); }
    void cleanupTestCase()
    {
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
        qputenv("XDG_CACHE_HOME", m_savedCache);
        m_filing.reset();
        m_service.reset();
    }

    // An entry that can't be read is dropped on its own, and a reply without a usable list is an
    // empty list. readsFolders() requires ok() for each row, so none of these bodies may turn into
    // a failure.
    void readsFolders_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<WexaFolder>>("expected");

        const WexaFolder top { QStringLiteral("f1"), QStringLiteral("Home"), std::nullopt };
        const WexaFolder inner { QStringLiteral("f2"), QStringLiteral("Lease"), QStringLiteral("f1") };
        // Folders keep the order of the reply, and a null parentId reads as no parent.
        QTest::newRow("a tree, in order") << QByteArray(
            R"({"folders":[{"id":"f1","name":"Home","parentId":null},{"id":"f2","name":"Lease","parentId":"f1"}]})")
                                          << QList<WexaFolder> { top, inner };
        QTest::newRow("none") << QByteArray(R"({"folders":[]})") << QList<WexaFolder>();
        // f0 goes and f1 stays. Here f1 has no parentId key at all and must still equal the folder
        // whose parentId was null, so absent and null mean the same.
        QTest::newRow("a folder without a name is left out")
            << QByteArray(R"({"folders":[{"id":"f0"},{"id":"f1","name":"Home"}]})")
            << QList<WexaFolder> { top };
        // f3 is dropped as a whole. Keeping it without its parent would show it at the top, where
        // it doesn't belong.
        QTest::newRow("a parent that is a number is left out")
            << QByteArray(R"({"folders":[{"id":"f1","name":"Home"},{"id":"f3","name":"X","parentId":3}]})")
            << QList<WexaFolder> { top };
        QTest::newRow("no folders key") << QByteArray("{}") << QList<WexaFolder>();
        // Even a body that can't be parsed counts as an empty list, as long as the status is a
        // success.
        QTest::newRow("not JSON") << QByteArray("folders") << QList<WexaFolder>();
    }

    void readsFolders()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<WexaFolder>, expected);
        service().answer("GET", QStringLiteral("/api/filing/folders"), body);

        const auto folders = test::waitFor(filing().folders());

        QVERIFY(folders.ok());
        QVERIFY(folders.value() == expected);
    }

    void readsDocuments_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<WexaFiledFile>>("expected");

        WexaFiledFile full;
        full.id = QStringLiteral("d2");
        full.folderId = QStringLiteral("f2");
        full.name = QStringLiteral("Lease.pdf");
        full.contentType = QStringLiteral("application/pdf");
        full.from = QStringLiteral("agent@x.test");
        full.subject = QStringLiteral("Signed lease");
        full.emailDate = QStringLiteral("Mon, 2 Mar");
        full.docType = QStringLiteral("lease");
        full.version = 2;
        full.archived = false;
        full.extracted
            = WexaFiledFile::Extracted { QStringLiteral("Residential lease"), QStringLiteral("A year."),
                  QMap<QString, QString> { { QStringLiteral("Rent"), QStringLiteral("R14,500") } } };
        // Sets only the id, folder and name. The other members keep their defaults, which is how a
        // document with just these keys has to read.
        WexaFiledFile bare;
        bare.id = QStringLiteral("d1");
        bare.folderId = QStringLiteral("f2");
        bare.name = QStringLiteral("notes");
        const QByteArray fullJson
            = R"({"id":"d2","folderId":"f2","name":"Lease.pdf","contentType":"application/pdf","from":"agent@x.test",)"
              R"("subject":"Signed lease","emailDate":"Mon, 2 Mar","docType":"lease","version":2,"archived":false,)"
              R"("extracted":{"docType":"Residential lease","summary":"A year.","fields":{"Rent":"R14,500"}}})";
        // The explicit null for extracted must read the same as a missing key, since bare never
        // sets that member.
        const QByteArray bareJson = R"({"id":"d1","folderId":"f2","name":"notes","extracted":null})";

        QTest::newRow("every field, and none")
            << "{\"files\":[" + fullJson + "," + bareJson + "]}" << QList<WexaFiledFile> { full, bare };
        // The text "2" is not converted to the number 2, and d3 is not kept without its version:
        // the whole document goes while its neighbour stays.
        QTest::newRow("a version that is a text is left out")
            << "{\"files\":[" + bareJson + R"(,{"id":"d3","folderId":"f2","name":"x","version":"2"}]})"
            << QList<WexaFiledFile> { bare };
        // One wrong value deep inside fields costs the whole document, not just that field or the
        // extracted part.
        QTest::newRow("an extracted value that is a number is left out") << "{\"files\":[" + bareJson
                + R"(,{"id":"d3","folderId":"f2","name":"x","extracted":{"fields":{"Rent":14500}}}]})"
                                                                         << QList<WexaFiledFile> { bare };
        QTest::newRow("files that are not a list")
            << QByteArray(R"({"files":"d1"})") << QList<WexaFiledFile>();
    }

    void readsDocuments()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<WexaFiledFile>, expected);
        service().answer("GET", QStringLiteral("/api/filing/files"), body);

        const auto files = test::waitFor(filing().files(QStringLiteral("f2"), false));

        QVERIFY(files.ok());
        QVERIFY(files.value() == expected);
    }

    // The folder id contains a space and an ampersand on purpose. Sent unescaped, "f 1&2" would be
    // cut to "f 1" and followed by a stray key "2".
    void asksForSupersededVersionsOnlyWhenWanted_data()
    {
        QTest::addColumn<bool>("superseded");
        QTest::addColumn<QueryItems>("query");

        // Without superseded versions the archived key is missing altogether, not sent as "0".
        QTest::newRow("current only") << false << QueryItems { { "folderId", "f 1&2" } };
        QTest::newRow("with superseded")
            << true << QueryItems { { "folderId", "f 1&2" }, { "archived", "1" } };
    }

    void asksForSupersededVersionsOnlyWhenWanted()
    {
        QFETCH(bool, superseded);
        QFETCH(QueryItems, query);
        service().answer("GET", QStringLiteral("/api/filing/files"), R"({"files":[]})");

        QVERIFY(test::waitFor(filing().files(QStringLiteral("f 1&2"), superseded)).ok());

        // value(0) gives a default request if nothing was sent, so the comparison fails instead of
        // reading past the end of the list.
        auto sent = service().serviceRequests().value(0).query;
        // The order of query items carries no meaning, so both lists are sorted before they are
        // compared.
        std::sort(sent.begin(), sent.end());
        std::sort(query.begin(), query.end());
        QCOMPARE(sent, query);
    }

    void sendsNewFoldersAndFiledAttachments_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");

        const QString folders = QStringLiteral("/api/filing/folders");
        // No parent means no parentId key in the body.
        QTest::newRow("a folder at the top") << Operation([](FilingClient filing) {
            return test::failureOf(filing.newFolder(QStringLiteral("Tax"), std::nullopt));
        }) << folders << test::compact({ { "name", "Tax" } });
        // An empty string is still a parent that was given: it goes out as "" and is not treated
        // like std::nullopt. Only the optional decides whether the key is there.
        QTest::newRow("an empty parent is sent") << Operation([](FilingClient filing) {
            return test::failureOf(filing.newFolder(QStringLiteral("Tax"), QString()));
        }) << folders << test::compact({ { "name", "Tax" }, { "parentId", "" } });
        QTest::newRow("a folder inside another") << Operation([](FilingClient filing) {
            return test::failureOf(filing.newFolder(QStringLiteral("2025"), QStringLiteral("f9")));
        }) << folders << test::compact({ { "name", "2025" }, { "parentId", "f9" } });
        QTest::newRow("an email's attachment")
            << Operation([](FilingClient filing) {
                   return test::failureOf(filing.fileAttachment(
                       QStringLiteral("em-3"), QStringLiteral("Lease.pdf"), QStringLiteral("f2")));
               })
            << QStringLiteral("/api/filing/files")
            << test::compact(
                   { { "sourceObsId", "em-3" }, { "attachmentName", "Lease.pdf" }, { "folderId", "f2" } });
    }

    void sendsNewFoldersAndFiledAttachments()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // An empty reply body is enough for success, so these operations must not insist on JSON
        // in the answer.
        service().answer("POST", path, "");

        // failureOf() gives std::nullopt when the operation succeeded.
        QCOMPARE(operation(filing()), std::nullopt);

        const FakeRequest request = service().serviceRequests().value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, path);
        // The sent body is parsed and written out again in the same way as the expected one, so
        // spacing can't make them differ.
        QCOMPARE(test::compact(request.json()), body);
    }

    // The rows fix four rules: 401 and 403 mean signed out, no reply means offline, a failed read
    // shows a fixed sentence, and a failed change shows the service's own text if it sent one.
    void failsAsTheServiceSays_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<Failure>("expected");

        const Operation folders = [](FilingClient filing) { return test::failureOf(filing.folders()); };
        const Operation files
            = [](FilingClient filing) { return test::failureOf(filing.files(QStringLiteral("f1"), true)); };
        const Operation newFolder = [](FilingClient filing) {
            return test::failureOf(filing.newFolder(QStringLiteral("x"), std::nullopt));
        };
        const Operation file = [](FilingClient filing) {
            return test::failureOf(
                filing.fileAttachment(QStringLiteral("e"), QStringLiteral("n"), QStringLiteral("f")));
        };
        const QString foldersPath = QStringLiteral("/api/filing/folders");
        const QString filesPath = QStringLiteral("/api/filing/files");

        QTest::newRow("folders: 500") << folders << QByteArray("GET") << foldersPath
                                      << test::errorReply(500, "x") << Failure::server(kFetch);
        QTest::newRow("folders: 403") << folders << QByteArray("GET") << foldersPath
                                      << test::errorReply(403, "x") << Failure::signedOut();
        // The service's "No such folder." is dropped here, because reads use the fixed sentence.
        QTest::newRow("files: 404") << files << QByteArray("GET") << filesPath
                                    << test::errorReply(404, "No such folder.") << Failure::server(kFetch);
        QTest::newRow("files: no reply")
            << files << QByteArray("GET") << filesPath << FakeReply::dropped() << Failure::offline();
        // The same kind of reply to a change is shown word for word, since it can tell the user
        // what to correct.
        QTest::newRow("new folder: 400")
            << newFolder << QByteArray("POST") << foldersPath << test::errorReply(400, "Name the folder.")
            << Failure::server(QStringLiteral("Name the folder."));
        QTest::newRow("new folder: 401") << newFolder << QByteArray("POST") << foldersPath
                                         << test::errorReply(401, "x") << Failure::signedOut();
        // "oops" is plain text and not an error reply, so it is not shown and the general sentence
        // takes its place.
        QTest::newRow("file an attachment: 500 without a text")
            << file << QByteArray("POST") << filesPath << FakeReply::text(500, "oops")
            << Failure::server(kFinish);
    }

    void failsAsTheServiceSays()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(Failure, expected);
        test::expectFailure(service(), operation, method, path, reply, expected);
    }

    // The name comes from outside and must not choose the folder. The part after the last slash is
    // kept, NULs, line breaks and direction overrides are taken out, and "document" stands in when
    // the result is empty, "." or "..".
    void downloadsUnderTheBaseNameOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");

        QTest::newRow("a plain name")
            << QStringLiteral("Lease agreement.pdf") << QStringLiteral("Lease agreement.pdf");
        QTest::newRow("empty") << QString() << QStringLiteral("document");
        QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("document");
        QTest::newRow("two dots") << QStringLiteral("..") << QStringLiteral("document");
        QTest::newRow("climbing out") << QStringLiteral("../../x") << QStringLiteral("x");
        QTest::newRow("a folder in the name") << QStringLiteral("a/b") << QStringLiteral("b");
        QTest::newRow("an absolute path") << QStringLiteral("/etc/passwd") << QStringLiteral("passwd");
        // Nothing follows the last slash, so the fallback is used and not the "a" before it.
        QTest::newRow("ending in a slash") << QStringLiteral("a/") << QStringLiteral("document");
        // The check for dots has to come after the path is cut: "a/.." only becomes ".." once "a/"
        // is gone.
        QTest::newRow("ending in two dots") << QStringLiteral("a/..") << QStringLiteral("document");
        // A leading dot alone is no reason to rename; only "." and ".." are special.
        QTest::newRow("a hidden file") << QStringLiteral(".notes") << QStringLiteral(".notes");
        // The system would end the name at a NUL: "evil.desktop", or another
        // document's "report.pdf".
        QTest::newRow("a NUL before the extension") << QStringLiteral("evil.desktop") + QChar(0)
                + QStringLiteral(".pdf") << QStringLiteral("evil.desktop.pdf");
        QTest::newRow("a NUL after it")
            << QStringLiteral("report.pdf") + QChar(0) + QStringLiteral("x") << QStringLiteral("report.pdfx");
        // U+202E makes the text after it display from right to left, so this name would look like
        // "invoiceexe.pdf" while it really ends in ".exe". Without the character the true ending
        // is visible.
        QTest::newRow("a right-to-left override")
            << QStringLiteral("invoice\u202Efdp.exe") << QStringLiteral("invoicefdp.exe");
        QTest::newRow("line breaks") << QStringLiteral("a\nb\r.pdf") << QStringLiteral("ab.pdf");
        // The name has 304 characters and comes down to 255, the usual limit for one file name on
        // Linux. The cut is made in the stem, 300 to 251, so the four characters of ".pdf" survive
        // and the file still opens as its type.
        QTest::newRow("longer than a file name may be")
            << QString(300, u'a') + QStringLiteral(".pdf") << QString(251, u'a') + QStringLiteral(".pdf");
    }

    void downloadsUnderTheBaseNameOnly()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        const QByteArray bytes("%PDF-1.4 lease");
        serveDocument(bytes);

        const auto url = test::waitFor(filing().download(QStringLiteral("doc-1"), name));

        // The conditional keeps error() from being called on a successful result, since QVERIFY2
        // may evaluate its message either way.
        QVERIFY2(url.ok(), url.ok() ? "" : qPrintable(url.error().text()));
        const QString path = filingFolder() + QLatin1Char('/') + written;
        // The URL must name exactly this path, so a cleaned name that differs from the one on disk
        // fails here.
        QCOMPARE(url.value(), QUrl::fromLocalFile(path));
        QCOMPARE(contents(path), bytes);
        // Nothing but the one file, inside the private folder.
        QCOMPARE(QDir(m_runtime->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { "WexaFiling" });
        // With the Hidden filter a leftover temporary file would be listed too, even one whose
        // name starts with a dot.
        QCOMPARE(QDir(filingFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { written });
        // Only the owner may list or enter the folder, which keeps the documents from other users
        // of the machine.
        QCOMPARE(modeOf(filingFolder()), 0700);
    }

    void downloadAsksForTheDocumentById()
    {
        serveDocument("x");

        QVERIFY(test::waitFor(filing().download(QStringLiteral("doc 1&2+3"), QStringLiteral("a.pdf"))).ok());

        const FakeRequest request = service().serviceRequests().value(0);
        QCOMPARE(request.method, QByteArray("GET"));
        // Compares the raw target, because decoding would hide a wrong escape. The space becomes
        // %20, "&" becomes %26 and "+" becomes %2B; many servers would read a bare "+" as a space.
        QCOMPARE(request.target, QByteArray("/api/filing/download?id=doc%201%262%2B3"));
        QVERIFY(request.bearerToken().startsWith(QLatin1String("fid.")));
        // A GET has no body here, so it must not announce a type for one.
        QVERIFY(!request.hasHeader("Content-Type"));
    }

    // Unlike the folder and file calls, a download never turns 401 or 403 into signedOut(). Every
    // status here gives the same document failure, and only a missing reply is told apart, as
    // offline.
    void aRefusedDownloadIsNeverSignedOut_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<Failure>("expected");

        // The text "Expired" must not reach the user; the fixed sentence replaces it.
        QTest::newRow("401") << FakeReply::json(401, QJsonObject { { "error", "Expired" } })
                             << Failure::server(kDocumentFailed);
        QTest::newRow("403") << FakeReply::text(403, "") << Failure::server(kDocumentFailed);
        QTest::newRow("404 with a text")
            << FakeReply::json(404, QJsonObject { { "error", "Gone" } }) << Failure::server(kDocumentFailed);
        QTest::newRow("500") << FakeReply::text(500, "") << Failure::server(kDocumentFailed);
        // A redirect status counts as a refusal, so its empty body is not saved as if it were the
        // document.
        QTest::newRow("302") << FakeReply::text(302, "") << Failure::server(kDocumentFailed);
        QTest::newRow("no reply") << FakeReply::dropped() << Failure::offline();
    }

    void aRefusedDownloadIsNeverSignedOut()
    {
        QFETCH(FakeReply, reply);
        QFETCH(Failure, expected);
        service().server.script("GET", kDownloadPath, reply);

        const auto url = test::waitFor(filing().download(QStringLiteral("doc-1"), QStringLiteral("a.pdf")));

        QCOMPARE(url.error(), expected);
        // A refused download must leave no file under the final name, not even an empty one that
        // would look like the document.
        QVERIFY(!QFile::exists(filingFolder() + QStringLiteral("/a.pdf")));
    }

    // With no refresh token in the keychain the failure is found before anything is sent. This is
    // the one download case here that ends in signedOut().
    void aDownloadWithoutATokenSendsNothing()
    {
        service().keychain.remove(Session::kRefreshAccount);
        QCOMPARE(test::waitFor(filing().download(QStringLiteral("doc-1"), QStringLiteral("a.pdf"))).error(),
            Failure::signedOut());
        QVERIFY(service().server.requests().isEmpty());
    }

    void aLaterDownloadReplacesTheFile()
    {
        serveDocument("first");
        const auto first = test::waitFor(filing().download(QStringLiteral("doc-1"), QStringLiteral("a.pdf")));
        // The second document is empty, so any bytes left over from "first" would show.
        serveDocument("");
        const auto second
            = test::waitFor(filing().download(QStringLiteral("doc-1"), QStringLiteral("a.pdf")));

        QVERIFY(first.ok() && second.ok());
        // The same name gives the same URL again; the client doesn't invent a second name beside
        // the first file.
        QCOMPARE(second.value(), first.value());
        QCOMPARE(contents(second->toLocalFile()), QByteArray());
    }

    // Both kinds of link matter: writing through the first would overwrite the target, and writing
    // through the second would create it.
    void neverWritesThroughALink_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("a link to a file") << false;
        QTest::newRow("a link to nowhere yet") << true;
    }

    void neverWritesThroughALink()
    {
        QFETCH(bool, dangling);
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        if (!dangling)
            write(victim, "keep me");
        // The folder is made beforehand so that the link is already waiting under the name the
        // download will use.
        QVERIFY(QDir().mkdir(filingFolder()));
        // On Unix this makes a symbolic link and doesn't need the target to exist, which the
        // dangling row depends on.
        QVERIFY(QFile::link(victim, filingFolder() + QStringLiteral("/a.pdf")));
        serveDocument("downloaded");

        const auto url = test::waitFor(filing().download(QStringLiteral("doc-1"), QStringLiteral("a.pdf")));

        QVERIFY2(url.ok(), url.ok() ? "" : qPrintable(url.error().text()));
        // The download must succeed by putting a regular file in the link's place, not by
        // refusing.
        QVERIFY(!QFileInfo(url->toLocalFile()).isSymLink());
        QCOMPARE(contents(url->toLocalFile()), QByteArray("downloaded"));
        // The target exists afterwards exactly if it did before: with dangling set, it must still
        // be missing.
        QCOMPARE(QFile::exists(victim), !dangling);
        if (!dangling)
            QCOMPARE(contents(victim), QByteArray("keep me"));
    }

    // A link in place of the folder is refused outright, whereas a link under the file name is
    // replaced. Following it would put the document in a directory somebody else chose.
    void refusesAFolderThatIsALink()
    {
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), filingFolder()));
        serveDocument("downloaded");

        const auto url = test::waitFor(filing().download(QStringLiteral("doc-1"), QStringLiteral("a.pdf")));

        QVERIFY(!url.ok());
        // The reply itself was good, so the failure has to be a local one and not server() or
        // offline().
        QCOMPARE(url.error().kind(), Failure::Kind::System);
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    void keepsAnExistingFolderPrivate()
    {
        QVERIFY(QDir().mkdir(filingFolder()));
        // These flags make mode 0705, so others can list and enter the folder. The download has to
        // tighten it to 0700 and not accept it because it already exists.
        QVERIFY(QFile::setPermissions(filingFolder(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther));
        serveDocument("x");

        QVERIFY(test::waitFor(filing().download(QStringLiteral("doc-1"), QStringLiteral("a.pdf"))).ok());

        QCOMPARE(modeOf(filingFolder()), 0700);
    }

    // When XDG_RUNTIME_DIR is not set, the folder moves below the cache directory, with a "Wexa"
    // level in between that the runtime path doesn't have.
    void usesTheCacheFolderWithoutARuntimeFolder()
    {
        QTemporaryDir cache;
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        serveDocument("cached");

        const auto url = test::waitFor(filing().download(QStringLiteral("doc-1"), QStringLiteral("a.pdf")));

        // Restored before the first check, because a failing QVERIFY returns at once and would
        // leave the changed value for later tests. XDG_RUNTIME_DIR needs no such care: init() sets
        // it again.
        qputenv("XDG_CACHE_HOME", m_savedCache);
        QVERIFY2(url.ok(), url.ok() ? "" : qPrintable(url.error().text()));
        const QString folder = cache.filePath(QStringLiteral("Wexa/WexaFiling"));
        QCOMPARE(url.value(), QUrl::fromLocalFile(folder + QStringLiteral("/a.pdf")));
        QCOMPARE(contents(url->toLocalFile()), QByteArray("cached"));
        QCOMPARE(modeOf(folder), 0700);
    }

    void theStandInKeepsWhatTheClientChanges()
    {
        const auto folders = test::waitFor(filing().folders());
        QVERIFY(folders.ok());
        QCOMPARE(folders->size(), 6);
        const WexaFolder home = folders->at(0);
        const WexaFolder lease = folders->at(1);
        QCOMPARE(lease.parentId, std::optional(home.id));

        // The lease folder holds two versions of one document. The plain listing has only version
        // 2, and the listing with superseded ones has both.
        const auto current = test::waitFor(filing().files(lease.id, false));
        const auto all = test::waitFor(filing().files(lease.id, true));
        QVERIFY(current.ok() && all.ok());
        QCOMPARE(current->size(), 1);
        QCOMPARE(all->size(), 2);
        QCOMPARE(current->first().version, std::optional(2));
        QVERIFY(current->first().extracted && current->first().extracted->fields);

        const auto opened = test::waitFor(filing().download(current->first().id, current->first().name));
        QVERIFY(opened.ok());
        QVERIFY(contents(opened->toLocalFile()).startsWith("%PDF-"));

        QCOMPARE(test::failureOf(filing().newFolder(QStringLiteral("Receipts"), home.id)), std::nullopt);
        // A change aimed at an unknown parent fails with the service's own words and adds nothing,
        // which is why the next listing has 7 folders and not 8.
        QCOMPARE(
            test::failureOf(filing().newFolder(QStringLiteral("Lost"), QStringLiteral("no-such-folder"))),
            std::optional(Failure::server(QStringLiteral("That folder is gone."))));
        const auto after = test::waitFor(filing().folders());
        QCOMPARE(after->size(), 7);
        QCOMPARE(after->last().name, QStringLiteral("Receipts"));
        QCOMPARE(after->last().parentId, std::optional(home.id));

        // Filing the renewed lease again makes it the third version.
        QCOMPARE(test::failureOf(filing().fileAttachment(
                     QStringLiteral("em-3"), QStringLiteral("Lease agreement.pdf"), lease.id)),
            std::nullopt);
        // The source lookup doesn't know this name. The refusal must not create a version, as the
        // counts below confirm.
        QCOMPARE(test::failureOf(
                     filing().fileAttachment(QStringLiteral("em-3"), QStringLiteral("Nope.pdf"), lease.id)),
            std::optional(Failure::server(QStringLiteral("That attachment is gone."))));
        // Filing replaces the current document and keeps the older ones: still one current entry,
        // now version 3, and three in all with the two superseded.
        const auto filed = test::waitFor(filing().files(lease.id, false));
        QCOMPARE(filed->size(), 1);
        QCOMPARE(filed->first().version, std::optional(3));
        QCOMPARE(filed->first().subject, std::optional(QStringLiteral("Signed lease renewal")));
        QCOMPARE(test::waitFor(filing().files(lease.id, true))->size(), 3);
        const auto fetched = test::waitFor(filing().download(filed->first().id, filed->first().name));
        // These bytes come from the source lookup in initTestCase(), so the new version carries
        // the new content and not a copy of version 2.
        QCOMPARE(contents(fetched->toLocalFile()), QByteArray("%PDF-renewed"));
        QCOMPARE(
            test::waitFor(filing().download(QStringLiteral("no-such-document"), QStringLiteral("x"))).error(),
            Failure::server(kDocumentFailed));
    }
};

// Starts the tests with a QCoreApplication: there is an event loop for the network waits, but no
// display is needed. The .moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestFilingService)
#include "test_filing_service.moc"
