/*
 * Runs list reads against fake services while the global thread pool is blocked, to show where the
 * records are decoded. One signed-in service and the seeded fakes on its server are built once and
 * shared by all tests, and only the reply count starts afresh each time. Both tests keep the same
 * order: block the pool, start a read, wait until the expected replies are in, release the pool,
 * then look at the outcome. The second test also destroys the owner of the read between the
 * replies and the release.
 */
#include "signed_in_service.h"

#include "client/contacts_client.h"
#include "client/diary_client.h"
#include "client/filing_client.h"
#include "client/lists_client.h"
#include "client/mail_client.h"
#include "client/outbox_client.h"
#include "client/workspaces_client.h"
#include "core/task_scope.h"

#include "fake_contacts_service.h"
#include "fake_diary_service.h"
#include "fake_filing_service.h"
#include "fake_lists_service.h"
#include "fake_mail_service.h"
#include "fake_outbox_service.h"
#include "fake_workspaces_service.h"

#include <QNetworkReply>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

using namespace wexa;

namespace {

// One list read, giving how many records came (-1 for a failure).
using Read = std::function<QCoro::Task<qsizetype>(Session*)>;

// Holds every thread of the global pool until released, so that work sent
// to the pool waits for it.
class HeldPool {
public:
    HeldPool()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        // Starts as many blocking tasks as the pool may have threads. With a limit of 4, four
        // tasks wait at the gate and a decoding job sent later stays in the queue. The loop below
        // waits until the threads are really taken.
        for (int thread = 0; thread < m_threads; ++thread)
            QThreadPool::globalInstance()->start([this] { m_gate.acquire(); });
        while (QThreadPool::globalInstance()->activeThreadCount() < m_threads)
            QThread::msleep(1);
    }
    // The tasks use m_gate through this, so they must have ended before the members go. Releasing
    // comes first, since waitForDone() would otherwise wait for tasks that are themselves waiting.
    // It also frees the pool when a failed check leaves a test early.
    ~HeldPool()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
    }
    void release()
    {
        // The destructor calls this again after a test has released the pool itself, and the flag
        // keeps that second call from adding more permits.
        if (!m_released)
            m_gate.release(m_threads);
        m_released = true;
    }

private:
    int m_threads;
    QSemaphore m_gate;
    bool m_released = false;
};

// The function is taken by value so that it lives in the coroutine frame while the read is
// suspended. The session and count are plain pointers and must outlive the read; count stays empty
// until it ends.
QCoro::Task<> readInto(Read read, Session* session, std::optional<qsizetype>* count)
{
    *count = co_await read(session);
}

} // namespace

// Lets a Read be stored in a test data column. It specialises a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Read)

// The list reads decode their records on a thread of the global pool, so that
// a long list does not hold the interface thread, and hand them back as
// values.
class TestListReads : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    std::unique_ptr<fake::FakeContactsService> m_contacts;
    std::unique_ptr<fake::FakeListsService> m_lists;
    std::unique_ptr<fake::FakeFilingService> m_filing;
    std::unique_ptr<fake::FakeMailService> m_mail;
    std::unique_ptr<fake::FakeOutboxService> m_outbox;
    std::unique_ptr<fake::FakeWorkspacesService> m_workspaces;
    std::unique_ptr<fake::FakeDiaryService> m_diary;
    int m_answered = 0; // replies to /api/ requests that have come in

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<test::SignedInService>();
        fake::FakeServer& server = m_service->server;
        m_contacts = std::make_unique<fake::FakeContactsService>(server);
        m_lists = std::make_unique<fake::FakeListsService>(server);
        m_filing = std::make_unique<fake::FakeFilingService>(server);
        m_mail = std::make_unique<fake::FakeMailService>(server);
        m_outbox = std::make_unique<fake::FakeOutboxService>(server);
        m_workspaces = std::make_unique<fake::FakeWorkspacesService>(server);
        m_diary = std::make_unique<fake::FakeDiaryService>(server);
        m_contacts->seedDemo();
        m_lists->seedDemo();
        m_filing->seedDemo();
        m_mail->seedDemo();
        m_outbox->seedDemo();
        m_workspaces->seedDemo();
        m_diary->seedDemo();
        connect(&m_service->session.network(), &QNetworkAccessManager::finished, this,
            [this](QNetworkReply* reply) {
                // The comparison adds 1 for a path under /api/ and 0 for any other, so further
                // traffic on the same network manager does not disturb the count.
                m_answered += reply->url().path().startsWith(QLatin1String("/api/"));
            });
    }
    void init() { m_answered = 0; }
    void cleanupTestCase()
    {
        // Taken down in the reverse order of initTestCase, with m_service last because the fakes
        // were built on its server.
        m_diary.reset();
        m_workspaces.reset();
        m_outbox.reset();
        m_mail.reset();
        m_filing.reset();
        m_lists.reset();
        m_contacts.reset();
        m_service.reset();
    }

    void eachListIsDecodedOffTheInterfaceThread_data()
    {
        QTest::addColumn<Read>("read");
        QTest::addColumn<int>("requests");
        QTest::newRow("contacts") << Read([](Session* session) -> QCoro::Task<qsizetype> {
            // The client is a temporary, but it lives until the end of the full expression, which
            // includes the time the co_await is suspended.
            const auto book = co_await ContactsClient(*session).contacts();
            co_return book ? book->contacts.size() + book->types.size() : -1;
        }) << 2;
        QTest::newRow("lists") << Read([](Session* session) -> QCoro::Task<qsizetype> {
            const auto lists = co_await ListsClient(*session).lists();
            co_return lists ? lists->lists.size() + lists->items.size() : -1;
        }) << 1;
        QTest::newRow("folders") << Read([](Session* session) -> QCoro::Task<qsizetype> {
            const auto folders = co_await FilingClient(*session).folders();
            co_return folders ? folders->size() : -1;
        }) << 1;
        QTest::newRow("notifications") << Read([](Session* session) -> QCoro::Task<qsizetype> {
            const auto notifications = co_await MailClient(*session).notifications();
            co_return notifications ? notifications->items.size() : -1;
        }) << 1;
        QTest::newRow("drafts") << Read([](Session* session) -> QCoro::Task<qsizetype> {
            const auto drafts = co_await OutboxClient(*session).drafts();
            co_return drafts ? drafts->size() : -1;
        }) << 1;
        QTest::newRow("workspaces") << Read([](Session* session) -> QCoro::Task<qsizetype> {
            const auto workspaces = co_await WorkspacesClient(*session).workspaces();
            co_return workspaces ? workspaces->size() : -1;
        }) << 1;
        QTest::newRow("diary") << Read([](Session* session) -> QCoro::Task<qsizetype> {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const auto events = co_await DiaryClient(*session).events(now.addYears(-5), now.addYears(5));
            co_return events ? events->size() : -1;
        }) << 1;
    }

    // With every pool thread held, the replies come in but their records
    // wait to be decoded; once the pool is free, they come.
    void eachListIsDecodedOffTheInterfaceThread()
    {
        QFETCH(Read, read);
        QFETCH(int, requests);
        std::optional<qsizetype> count;
        HeldPool held;
        auto reading = readInto(read, &m_service->session, &count);
        QTRY_COMPARE(m_answered, requests);
        // A counted reply does not mean that the read has handled it yet. These rounds give its
        // continuation time to run, so decoding done on this thread would have filled count by
        // now.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        QVERIFY2(!count, "the records were decoded on the interface thread");
        held.release();
        QTRY_VERIFY(count.has_value());
        // Rules out both a failed read, which gives -1, and an empty list, which would have had
        // nothing to decode.
        QCOMPARE_GT(*count, 0);
    }

    // A read whose owner goes while its records are decoded never resumes
    // into the owner; the decoded records are dropped.
    void aReadDroppedWhileDecodingNeverResumes()
    {
        bool resumed = false;
        HeldPool held;
        auto scope = std::make_unique<TaskScope>();
        Session* session = &m_service->session;
        scope->spawn([session, &resumed]() -> ScopedTask {
            co_await ContactsClient(*session).contacts();
            resumed = true;
        });
        QTRY_COMPARE(m_answered, 2);
        // Has to come before the release, or the decoding could finish while the owner is still
        // there. The flag is declared ahead of the scope because the coroutine refers to it.
        scope.reset();
        held.release();
        // Without waiting for the decoding to end, the final check would pass merely because
        // nothing had happened yet.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30'000));
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::processEvents();
            // processEvents() leaves deferred deletions alone, so they are sent explicitly to let
            // that clean-up run before the flag is checked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(!resumed);
    }
};

QTEST_GUILESS_MAIN(TestListReads)
#include "test_list_reads.moc"
