/*
 * Runs LoopbackSignIn against real sockets on this machine, with the test playing both the browser
 * that opens the page and the one that comes back. Running puts a recording opener in place and
 * sends raw requests; Offering adds a handler for a page that could not be opened. Both start the
 * sign-in in their constructor, learn the return address through the pageFor callback, and have
 * runInto() store the result in an optional the tests poll. Server and test share one thread, so
 * waiting must keep the event loop turning.
 */
#include "fake_desktop_program.h"
#include "platform/loopback_sign_in.h"
#include "platform/url_opener.h"

#include <QCoroTask>
#include <QTcpSocket>
#include <QTest>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// The desktop's browser, which only notes what it was asked to open.
struct RecordingOpener : UrlOpener {
    // Installs itself for as long as it lives, and the destructor leaves no opener set. Only one
    // may exist at a time: a second would take over, then clear the slot when it goes.
    RecordingOpener() { UrlOpener::setInstance(this); }
    ~RecordingOpener() override { UrlOpener::setInstance(nullptr); }
    // Answers before returning, so the sign-in hears the outcome while it is still inside its call
    // to open().
    void open(const QUrl& address, Outcome outcome) override
    {
        opened.append(address);
        if (outcome)
            outcome(accepts);
    }
    QList<QUrl> opened;
    bool accepts = true;
};

// Takes pageFor by value so that the coroutine keeps its own copy: the callers' lambdas are locals
// that are gone once it suspends. signIn and end are plain pointers and must outlive the run.
QCoro::Task<> runInto(WebSignIn* signIn, WebSignIn::PageFor pageFor, std::optional<WebSignInEnd>* end)
{
    *end = co_await signIn->run(pageFor);
}

// One sign-in under way; the test plays the browser coming back.
struct Running {
    explicit Running(std::chrono::milliseconds patience = 10s)
        : signIn(patience)
    {
        // Started in the constructor body, when all members exist, because the run writes to
        // returnAddress and end. The coroutine starts at once, so tests can read returnAddress
        // straight after construction.
        task.emplace(run());
    }

    QCoro::Task<> run()
    {
        // Captures this, so a Running must stay where it was built. The parameter hides the member
        // of the same name, hence the explicit this.
        const WebSignIn::PageFor pageFor = [this](const QUrl& returnAddress) {
            this->returnAddress = returnAddress;
            return QUrl(QStringLiteral("https://provider.test/auth?back=") + returnAddress.toString());
        };
        return runInto(&signIn, pageFor, &end);
    }

    // Sends raw bytes to the return address's port and gives the reply.
    QByteArray send(const QList<QByteArray>& pieces)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(returnAddress.port()));
        // The system completes the connection from the listening queue, so this blocking wait
        // works although the server's event loop is standing still.
        if (!socket.waitForConnected(2000))
            return "not connected";
        // Flushing and pausing after each piece makes the server see them as separate arrivals,
        // and the pause lets it run.
        for (const QByteArray& piece : pieces) {
            socket.write(piece);
            socket.flush();
            QTest::qWait(20);
        }
        QByteArray reply;
        // Reads until the server closes the connection, for at most 300 rounds of 10 ms, about
        // three seconds. The final readAll() picks up bytes that came together with the close.
        for (int i = 0; i < 300 && socket.state() != QAbstractSocket::UnconnectedState; ++i) {
            QTest::qWait(10);
            reply += socket.readAll();
        }
        return reply + socket.readAll();
    }

    // Declared before signIn, so the opener is installed first and removed after the sign-in is
    // gone.
    RecordingOpener opener;
    LoopbackSignIn signIn;
    QUrl returnAddress;
    std::optional<WebSignInEnd> end;
    std::optional<QCoro::Task<>> task;
};

// The closing blank line makes the request complete. The target goes in untouched, so callers must
// percent-encode it themselves.
QByteArray get(const QByteArray& target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

// A sign-in that shows its page to the test when the browser cannot open it.
struct Offering {
    static inline const QUrl kPage { QStringLiteral("https://provider.test/auth") };

    Offering()
    {
        // Set before the run starts, since an opener may refuse during that very call. Returning
        // true keeps the sign-in waiting; with no handler, as in failsWhenTheBrowserCannotOpen(),
        // a refusal ends it as Failed.
        signIn.setPageNotOpened([this](const QUrl& page) {
            offered.append(page);
            return true;
        });
        const WebSignIn::PageFor pageFor = [this](const QUrl& back) {
            returnAddress = back;
            return kPage;
        };
        task.emplace(runInto(&signIn, pageFor, &end));
    }

    // The person's browser, opened by hand, reaching the return address.
    bool comeBack(const QByteArray& target)
    {
        browser.connectToHost(QHostAddress::LocalHost, quint16(returnAddress.port()));
        // write() only queues the bytes; they leave once the caller's next wait runs the event
        // loop. The socket is a member so that the connection outlives this call.
        return browser.waitForConnected(2000) && browser.write(get(target)) > 0;
    }

    LoopbackSignIn signIn;
    QList<QUrl> offered;
    QUrl returnAddress;
    std::optional<WebSignInEnd> end;
    QTcpSocket browser;
    std::optional<QCoro::Task<>> task;
};

} // namespace

class TestLoopbackSignIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void takesTheFirstRequestAsTheCallback()
    {
        Running running;
        QCOMPARE(running.returnAddress.scheme(), QStringLiteral("http"));
        QCOMPARE(running.returnAddress.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(running.returnAddress.path(), LoopbackSignIn::kPath);
        QVERIFY(running.returnAddress.port() > 0);
        QCOMPARE(running.opener.opened,
            QList { QUrl(
                QStringLiteral("https://provider.test/auth?back=") + running.returnAddress.toString()) });

        const QByteArray reply = running.send({ get("/oauth2redirect?code=4%2F0Ab&scope=email%20openid") });
        QVERIFY(reply.startsWith("HTTP/1.1 200 OK\r\n"));
        QVERIFY(reply.contains("You can close this tab and return to Wexa."));
        QTRY_VERIFY(running.end.has_value());
        QVERIFY(!running.end->error);
        // Compared in encoded form because %2F and %20 must arrive exactly as sent; toString()
        // would show the %20 as a space.
        QCOMPARE(running.end->callback->toEncoded(),
            "http://127.0.0.1:" + QByteArray::number(running.returnAddress.port())
                + "/oauth2redirect?code=4%2F0Ab&scope=email%20openid");

        // One request only: the port is closed afterwards.
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, quint16(running.returnAddress.port()));
        QVERIFY(!late.waitForConnected(1000));
    }

    void waitsForAWholeRequest()
    {
        Running running;
        // Connected first and kept open, so a server that listened only to its first connection
        // would never see the real request.
        QTcpSocket idle; // a browser's spare connection that never sends anything
        idle.connectToHost(QHostAddress::LocalHost, quint16(running.returnAddress.port()));
        QVERIFY(idle.waitForConnected(2000));
        // The first 15 characters cover the status code and the start of its reason. A malformed
        // request is refused without using up the sign-in.
        QCOMPARE(running.send({ "not a request\r\n\r\n" }).left(15), QByteArray("HTTP/1.1 400 Ba"));
        QVERIFY(!running.end);
        // Cut once inside the query and once inside a header. Acting on the first piece alone
        // would give the query "co" in place of "code=abc".
        running.send({ "GET /oauth2redirect?co", "de=abc HTTP/1.1\r\nHost: 127.", "0.0.1\r\n\r\n" });
        QTRY_VERIFY(running.end.has_value());
        QCOMPARE(running.end->callback->query(), QStringLiteral("code=abc"));
    }

    void aPersonWhoNeverComesBackHasCancelled()
    {
        Running running(100ms);
        QTRY_VERIFY(running.end.has_value());
        QCOMPARE(running.end->error, std::optional(WebSignInEnd::Error::Cancelled));
        QVERIFY(!running.end->callback);
    }

    void failsWhenTheBrowserCannotOpen()
    {
        RecordingOpener opener;
        opener.accepts = false;
        LoopbackSignIn signIn;
        const WebSignIn::PageFor pageFor
            = [](const QUrl&) { return QUrl(QStringLiteral("https://provider.test/")); };
        std::optional<WebSignInEnd> end;
        auto task = runInto(&signIn, pageFor, &end);
        QTRY_VERIFY(end.has_value());
        QCOMPARE(end->error, std::optional(WebSignInEnd::Error::Failed));
    }

    // Without a browser the address goes to whoever can show it, and the port
    // waits for the person who opens it elsewhere.
    void offersTheAddressWhenTheBrowserCannotOpen_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::newRow("the opener says so at once") << false;
        QTest::newRow("xdg-open starts, and fails") << true;
    }
    void offersTheAddressWhenTheBrowserCannotOpen()
    {
        QFETCH(bool, desktop);
        std::optional<RecordingOpener> opener;
        test::FakeDesktopProgram program;
        if (desktop) {
            program.add(QStringLiteral("xdg-open"), 3);
        } else {
            opener.emplace();
            opener->accepts = false;
        }
        Offering running;
        QTRY_COMPARE(running.offered, QList { Offering::kPage });
        // Gives a wrong ending time to show up; checked at once, the next line could pass too
        // early.
        QTest::qWait(50);
        QVERIFY(!running.end);
        if (desktop)
            QCOMPARE(program.runs(), QList<QStringList> { QStringList { Offering::kPage.toString() } });

        QVERIFY(running.comeBack("/oauth2redirect?code=c1"));
        QTRY_VERIFY(running.end.has_value());
        QCOMPARE(running.end->error, std::nullopt);
        QCOMPARE(running.end->callback->query(), QStringLiteral("code=c1"));
    }

    // xdg-open may keep the browser in its foreground: the sign-in ends when
    // the person comes back, and the program ending later changes nothing.
    void endsWhileTheBrowserStillRuns()
    {
        test::FakeDesktopProgram program;
        program.add(QStringLiteral("xdg-open"), 1, 1500ms);
        Offering running;
        // The program must have started before the person comes back, or the test would not cover
        // the overlap.
        QTRY_COMPARE(program.runs().size(), 1);

        QVERIFY(running.comeBack("/oauth2redirect?code=c2"));
        QTRY_VERIFY(running.end.has_value());
        QCOMPARE(running.end->callback->query(), QStringLiteral("code=c2"));
        // Still zero, which proves the sign-in did not wait for the program to finish.
        QCOMPARE(program.ended(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(program.ended(), 1, 10'000);
        // Leaves time for a late report of the program's end to reach the sign-in, which must not
        // offer the page any more.
        QTest::qWait(100);
        QVERIFY(running.offered.isEmpty());
    }
};

// Sockets and timers need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLoopbackSignIn)
#include "test_loopback_sign_in.moc"
