/*
 * Runs the operations of the area clients against a local service and checks two things: the
 * transfer time-out on the requests they make, and the refusal of an id that cannot stand in a
 * path. Both tests are tables whose rows carry a lambda that makes a client and calls one
 * operation, and the test body runs that lambda on the one signed-in session the class shares. The
 * service is built once in initTestCase() and reset by init() before each row, so what a row finds
 * in the request log is its own doing.
 */
#include "operation_outcome.h"
#include "signed_in_service.h"

#include "client/ask_client.h"
#include "client/booking_client.h"
#include "client/contacts_client.h"
#include "client/diary_client.h"
#include "client/filing_client.h"
#include "client/inbound_client.h"
#include "client/lists_client.h"
#include "client/mail_client.h"
#include "client/outbox_client.h"
#include "client/settings_client.h"
#include "client/workspaces_client.h"

#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;

namespace {

// One call of any operation of any area, on a client made for the call.
using Call = std::function<void(Session&)>;
// One call of an operation that puts the id into its path.
using IdCall = std::function<std::optional<ServiceFailure>(Session&, QString)>;

// Waits for the operation to end and drops its outcome, since the time-out table looks only at the
// requests made, whether or not they succeeded.
template <typename T> void run(ServiceOutcome<T> task) { test::waitFor(std::move(task)); }

// In the refusal table this text answers a change and the next one a read; opening an email and
// the workspace turn have texts of their own.
const QString kFinish = QStringLiteral("Wexa couldn't finish that. Try again.");
const QString kFetch = QStringLiteral("Wexa couldn't fetch that.");

} // namespace

// Lets Qt Test keep these function types in table columns. The macro has to stand at global scope,
// hence after the namespace is closed.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(IdCall)

class TestOperationRequests : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Holds the file the attach row uploads, and is removed with its contents when the test object
    // goes.
    QTemporaryDir m_folder;

    // Valid only between initTestCase() and cleanupTestCase(); outside them the pointer is null.
    test::SignedInService& service() { return *m_service; }

    // Only builds the address. The file itself is written in initTestCase(), which Qt Test runs
    // before it asks for any table.
    QUrl localFile() const { return QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("a.txt"))); }

    // The transfer time-out, in seconds, of each request to the service the
    // call made, read from the requests the client handed to the network.
    QList<qint64> timeoutsOf(const Call& call)
    {
        // The lambda below writes into this list by reference, so the connection must not outlive
        // the function.
        QList<qint64> seconds;
        const auto connection = connect(
            &service().session.network(), &QNetworkAccessManager::finished, this, [&](QNetworkReply* reply) {
                // The time-out is read back from the request the reply belongs to. Qt counts it in
                // milliseconds, so 180000 becomes 180.
                const QNetworkRequest request = reply->request();
                // Requests to other paths, such as a token exchange, are passed over, because
                // their time-out is not the operation's.
                if (request.url().path().startsWith(QLatin1String("/api/")))
                    seconds.append(request.transferTimeout() / 1000);
            });
        // The call waits for its operation, so the requests it awaited have finished before the
        // list is returned.
        call(service().session);
        // The network manager lives on with the shared session; left connected, the next row's
        // replies would be written to a list that is gone.
        disconnect(connection);
        return seconds;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One service serves the whole class; init() takes it back to its starting state between
        // rows.
        m_service = std::make_unique<test::SignedInService>();
        QFile file(localFile().toLocalFile());
        // The one byte reaches the disk when the QFile goes out of scope and closes, before any
        // row uploads it.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("a") == 1);
    }
    void init() { service().reset(); }
    void cleanupTestCase() { m_service.reset(); }

    // Reads 60 s, changes 180 s; the document download, the settings save and
    // the workspace turn have their own.
    void eachOperationSetsItsTimeout_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<qint64>("seconds");

        // Stands in for every id and most texts below. It has to be a usable path segment, or the
        // operations that put it in their path would send nothing.
        const QString id = QStringLiteral("x");
        // Taking the seconds as qint64 turns the rows' plain int literals into the column's type;
        // Qt Test stops the run when a streamed value's type differs from its column's.
        const auto row = [](const char* name, qint64 seconds, Call call) {
            QTest::newRow(name) << std::move(call) << seconds;
        };
        // The same operation three times, so that neither a screenshot nor files may change its
        // time-out.
        row("ask", 180, [](Session& s) { run(AskClient(s).ask(QStringLiteral("q"), {}, {}, {})); });
        row("ask with a screenshot", 180,
            [](Session& s) { run(AskClient(s).ask(QStringLiteral("q"), {}, QByteArray("png"), {})); });
        row("ask with files", 180, [](Session& s) {
            run(AskClient(s).ask(
                QStringLiteral("q"), {}, {}, {}, { { QStringLiteral("a.txt"), "text/plain", "a" } }));
        });

        row("notifications", 60, [](Session& s) { run(MailClient(s).notifications()); });
        row("mark all read", 180, [](Session& s) { run(MailClient(s).markAllRead()); });
        row("clear all", 180, [](Session& s) { run(MailClient(s).clearAllNotifications()); });
        row("dismiss", 180, [id](Session& s) { run(MailClient(s).dismiss(id)); });
        row("answer confirm", 180, [id](Session& s) { run(MailClient(s).answerConfirm(id, id, true)); });
        row("message", 60, [id](Session& s) { run(MailClient(s).message(id)); });
        row("act on email", 180, [id](Session& s) { run(MailClient(s).actOnEmail(id, id)); });
        row("mute", 180, [id](Session& s) { run(MailClient(s).mute(id, std::nullopt)); });
        row("quick reply", 180, [id](Session& s) { run(MailClient(s).quickReply(id, id)); });

        row("drafts", 60, [](Session& s) { run(OutboxClient(s).drafts()); });
        row("save draft", 180, [](Session& s) { run(OutboxClient(s).saveDraft({})); });
        row("send draft", 180, [](Session& s) { run(OutboxClient(s).sendDraft({})); });
        // Needs a file that can be read: an upload with no readable file ends before any request,
        // and the row would fail for want of a time-out.
        row("attach", 180,
            [id, file = localFile()](Session& s) { run(OutboxClient(s).attach(id, { file })); });
        row("detach", 180, [id](Session& s) { run(OutboxClient(s).detach(id, id)); });
        row("discard draft", 180, [id](Session& s) { run(OutboxClient(s).discardDraft(id)); });
        row("revise", 180, [id](Session& s) { run(OutboxClient(s).revise(id, id)); });

        row("folders", 60, [](Session& s) { run(FilingClient(s).folders()); });
        row("files", 60, [id](Session& s) { run(FilingClient(s).files(id, true)); });
        row("new folder", 180, [id](Session& s) { run(FilingClient(s).newFolder(id, id)); });
        row("file attachment", 180, [id](Session& s) { run(FilingClient(s).fileAttachment(id, id, id)); });
        // The document download lies between the two usual values, at 120 s.
        row("download", 120, [id](Session& s) { run(FilingClient(s).download(id, id)); });

        row("lists", 60, [](Session& s) { run(ListsClient(s).lists()); });
        row("add item", 180, [id](Session& s) { run(ListsClient(s).addItem(id, id, std::nullopt)); });
        row("complete item", 180, [id](Session& s) { run(ListsClient(s).completeItem(id)); });
        row("reorder items", 180, [id](Session& s) { run(ListsClient(s).reorderItems({ id })); });
        row("reorder lists", 180, [id](Session& s) { run(ListsClient(s).reorderLists({ id })); });
        row("new list", 180, [id](Session& s) { run(ListsClient(s).newList(id)); });

        row("contacts", 60, [](Session& s) { run(ContactsClient(s).contacts()); });
        row("events", 60, [](Session& s) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            run(DiaryClient(s).events(now, now.addDays(1)));
        });

        row("availability", 60, [](Session& s) { run(BookingClient(s).availability()); });
        row("booking settings", 60, [](Session& s) { run(BookingClient(s).bookingSettings()); });
        row("save booking config", 180, [](Session& s) { run(BookingClient(s).saveBookingConfig("{}")); });
        row("check slug", 60, [id](Session& s) { run(BookingClient(s).checkSlug(id)); });
        row("claim slug", 180, [id](Session& s) { run(BookingClient(s).claimSlug(id)); });
        row("create booking", 180,
            [id](Session& s) { run(BookingClient(s).createBooking(id, id, id, id, id, id)); });

        row("inbound address", 60, [](Session& s) { run(InboundClient(s).inboundAddress()); });
        row("check address", 60, [id](Session& s) { run(InboundClient(s).checkWexaAddress(id)); });
        row("claim address", 180, [id](Session& s) { run(InboundClient(s).claimWexaAddress(id)); });
        row("expect from", 180, [id](Session& s) { run(InboundClient(s).expectFrom(id)); });
        row("handshake", 60, [](Session& s) { run(InboundClient(s).inboundHandshake()); });
        row("connect mailbox", 180, [id](Session& s) { run(InboundClient(s).connectMailbox(id, id, id)); });

        row("workspaces", 60, [](Session& s) { run(WorkspacesClient(s).workspaces()); });
        row("workspace", 60, [id](Session& s) { run(WorkspacesClient(s).workspace(id)); });
        row("new workspace", 180, [id](Session& s) { run(WorkspacesClient(s).newWorkspace(id)); });
        row("delete workspace", 180, [id](Session& s) { run(WorkspacesClient(s).deleteWorkspace(id)); });
        row("save workspace document", 180,
            [id](Session& s) { run(WorkspacesClient(s).saveWorkspaceDocument(id, id)); });
        row("rename workspace", 180, [id](Session& s) { run(WorkspacesClient(s).renameWorkspace(id, id)); });
        // The two callbacks do nothing, as only the time-out counts here. At 300 s this is the
        // longest in the table.
        row("workspace turn", 300, [id](Session& s) {
            run(WorkspacesClient(s).workspaceTurn(
                id, id, [](QString) {}, [](QString) {}));
        });

        row("settings", 60, [](Session& s) { run(SettingsClient(s).settings()); });
        // A change that has the 60 s of a read, unlike the other saves in this table.
        row("save settings", 60, [](Session& s) { run(SettingsClient(s).saveSettings("{}")); });
    }

    void eachOperationSetsItsTimeout()
    {
        QFETCH(Call, call);
        QFETCH(qint64, seconds);
        const QList<qint64> timeouts = timeoutsOf(call);
        // Must come before the comparison: with no request made, an empty list would equal the
        // empty list built there, and the row would pass unproven.
        QVERIFY(!timeouts.isEmpty());
        // Holds for each request of the call: two requests in a 180 s row are compared with 180,
        // 180.
        QCOMPARE(timeouts, QList<qint64>(timeouts.size(), seconds));
    }

    // An id that can be no path segment is never sent: not to the service,
    // not even as a token exchange.
    void anIdWithoutASegmentIsRefused_data()
    {
        QTest::addColumn<IdCall>("call");
        QTest::addColumn<ServiceFailure>("expected");

        // Makes the expected failure from its text, so a refused id looks to the caller like a
        // failure the service reported.
        const auto row = [](const char* name, IdCall call, const QString& text) {
            QTest::newRow(name) << std::move(call) << ServiceFailure::server(text);
        };
        row(
            "message", [](Session& s, QString id) { return test::failureOf(MailClient(s).message(id)); },
            QStringLiteral("Couldn't open that email."));
        row(
            "workspace",
            [](Session& s, QString id) { return test::failureOf(WorkspacesClient(s).workspace(id)); },
            kFetch);
        row(
            "delete workspace",
            [](Session& s, QString id) { return test::failureOf(WorkspacesClient(s).deleteWorkspace(id)); },
            kFinish);
        // The other argument is an ordinary text here and in the rows below, so the refusal can
        // come only from the id.
        row(
            "save workspace document",
            [](Session& s, QString id) {
                return test::failureOf(WorkspacesClient(s).saveWorkspaceDocument(id, QStringLiteral("# D")));
            },
            kFinish);
        row(
            "rename workspace",
            [](Session& s, QString id) {
                return test::failureOf(WorkspacesClient(s).renameWorkspace(id, QStringLiteral("T")));
            },
            kFinish);
        row(
            "workspace turn",
            [](Session& s, QString id) {
                return test::failureOf(WorkspacesClient(s).workspaceTurn(
                    id, QStringLiteral("Hi"), [](QString) {}, [](QString) {}));
            },
            QStringLiteral("I couldn't reach my thinking just now — try again."));
    }

    void anIdWithoutASegmentIsRefused()
    {
        QFETCH(IdCall, call);
        QFETCH(ServiceFailure, expected);
        // An empty id leaves no segment at all, and "." and ".." are taken out when a URL's path
        // is resolved, so each would lead the request to a different path.
        for (const QString& id : { QString(), QStringLiteral("."), QStringLiteral("..") })
            QCOMPARE(call(service().session, id), std::optional(expected));
        // Looks at the server's whole log after the three calls, not just at the requests under
        // /api/, so a token fetched before the id was checked would fail the test.
        QVERIFY(service().server.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOperationRequests)
#include "test_operation_requests.moc"
