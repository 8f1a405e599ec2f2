// The client against wexa-local-service running as its own process, the way
// scripts/run uses it: sign up, sign in, then ask with a fresh token.

#include "client/ask_client.h"
#include "client/identity_config.h"
#include "client/memory_keychain.h"
#include "client/session.h"
#include "wait_for.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;

namespace {
// Given both to the program on its command line and to the client's IdentityConfig, so that the
// two sides agree.
const QString kApiKey = QStringLiteral("integration-key");

// Starts the program with these further arguments; its base address, or an
// empty one when it did not start.
QUrl startService(QProcess& process, const QString& portFile, const QStringList& arguments)
{
    // A restart uses the same path again. The wait below looks for a file with content, so one
    // left by the previous process would end it at once with the old port.
    QFile::remove(portFile);
    // The program's error output goes straight to the test's own, which shows why a start failed.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(WEXA_LOCAL_SERVICE_PATH),
        QStringList { QStringLiteral("--api-key"), kApiKey, QStringLiteral("--port-file"), portFile }
            + arguments);
    // Callers have to check the returned address for emptiness, since a failed start is not
    // reported in any other way.
    if (!process.waitForStarted())
        return {};
    QFile file(portFile);
    // Waits for content as well as existence, because a file can be there before its text is
    // written. qWaitFor keeps events running and gives up after ten seconds.
    if (!QTest::qWaitFor([&] { return file.exists() && file.size() > 0; }, 10'000)
        || !file.open(QIODevice::ReadOnly))
        return {};
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(file.readAll())));
}

// One request with a JSON body, answered: its status and body as it came.
QPair<int, QByteArray> exchange(
    const QByteArray& method, const QUrl& address, const QJsonObject& body, const QString& bearer)
{
    // Made anew for each request, so no connection or cookie carries over from one exchange to the
    // next. It owns the reply, which therefore must be read before this function returns.
    QNetworkAccessManager network;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // An empty bearer means no Authorization header at all, rather than a header with an empty
    // token.
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    // An empty object stands for no body, which is what the GET requests pass. A literal {}
    // therefore cannot be sent through this helper.
    QNetworkReply* reply = network.sendCustomRequest(
        request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
    // Turns the asynchronous reply into a blocking call. The finished signal arrives through the
    // event loop, so connecting just before exec() does not miss it.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    // deleteLater() acts once control is back in an event loop, so the reply can still be read
    // here. Without an HTTP answer the attribute is empty and the status comes out as 0.
    return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() };
}

// One JSON request, answered: its status and body.
QPair<int, QJsonObject> send(
    const QByteArray& method, const QUrl& address, const QJsonObject& body, const QString& bearer = {})
{
    // A body that is not a JSON object turns into an empty one, so lookups in it give empty
    // values. Use exchange() where the bytes themselves matter.
    const auto [status, bytes] = exchange(method, address, body, bearer);
    return { status, QJsonDocument::fromJson(bytes).object() };
}

QPair<int, QJsonObject> post(const QUrl& address, const QJsonObject& body, const QString& bearer = {})
{
    return send("POST", address, body, bearer);
}

// Takes the base as an argument, unlike the class's identity(), because the restart tests talk to
// processes of their own on other ports.
IdentityConfig identityAt(const QUrl& base)
{
    const QUrl identity(base.toString() + QStringLiteral("/identity"));
    return IdentityConfig { identity, identity, kApiKey, QUrl(QStringLiteral("https://site.test")) };
}
} // namespace

// One service process is shared by the sign-in and refusal tests. The two restart tests start
// their own, with state files in the temporary folder, and can kill them without disturbing it.
class TestLocalServiceIntegration : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir so that it is destroyed first, while the folder with its port file
    // still exists.
    QProcess m_service;
    QUrl m_base;

    // Usable only once initTestCase has set m_base.
    IdentityConfig identity() const
    {
        const QUrl base(m_base.toString() + QStringLiteral("/identity"));
        return IdentityConfig { base, base, kApiKey, QUrl(QStringLiteral("https://site.test")) };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString portFile = m_dir.filePath(QStringLiteral("port"));
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_service.start(QStringLiteral(WEXA_LOCAL_SERVICE_PATH),
            { QStringLiteral("--api-key"), kApiKey, QStringLiteral("--port-file"), portFile });
        QVERIFY(m_service.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(portFile), 10'000);
        QFile file(portFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(file.readAll())));
        // The sessions get their identity address directly, but AskClient is given just a session.
        // The variable stays on this process for the whole run, so the restart tests build their
        // addresses from their own base.
        qputenv("WEXA_API", m_base.toString().toUtf8());
    }

    void cleanupTestCase()
    {
        // Asks the process to stop rather than killing it; the exit code of 0 below then shows
        // that it ended in good order.
        m_service.terminate();
        QVERIFY(m_service.waitForFinished(10'000));
        QCOMPARE(m_service.exitCode(), 0);
    }

    void signsUpSignsInAndAsks()
    {
        const QString email = QStringLiteral("integration@example.com");
        const QString password = QStringLiteral("Integration-pass-1");
        {
            // The account is made in a scope of its own. Its keychain goes away with it, so the
            // sign-in that follows has to work from the email and password alone.
            MemoryKeychain keychain;
            Session session(keychain, identity());
            QVERIFY(test::waitFor(session.signIn(email, password, true)));
        }

        MemoryKeychain keychain;
        Session session(keychain, identity());
        // The failed attempt comes first on purpose of the same session: the refusal must leave a
        // message to show and must not stop the right password from working next.
        QVERIFY(!test::waitFor(session.signIn(email, QStringLiteral("wrong-pass"), false)));
        QCOMPARE(session.problem(),
            std::optional(QStringLiteral("That email and password don't match an account.")));
        QVERIFY(test::waitFor(session.signIn(email, password, false)));
        QCOMPARE(session.email(), std::optional(email));

        const auto answer = test::waitFor(
            AskClient(session).ask(QStringLiteral("Where is the lease?"), {}, std::nullopt, std::nullopt));
        // The condition in the message keeps error() from being called on an answer that
        // succeeded.
        QVERIFY2(answer.ok(), answer.ok() ? "" : qPrintable(answer.error().text()));
        QVERIFY(answer->answer.contains(QStringLiteral("Where is the lease?")));
        QVERIFY(answer->links.has_value() && !answer->links->isEmpty());

        // The escape ends at the P, which is not a hex digit, so the screen is four bytes: 0x89,
        // P, N and G. That is enough for the reply to mention the screen.
        const auto withScreen = test::waitFor(
            AskClient(session).ask(QStringLiteral("And this?"), {}, QByteArray("\x89PNG"), std::nullopt));
        QVERIFY(withScreen.ok());
        QVERIFY(withScreen->answer.contains(QStringLiteral("see your screen")));
    }

    // A stand-in started again with its state file still knows the session
    // and the machine key it handed out, even after it was killed.
    void keepsSessionsAndMachinesAcrossARestart()
    {
        const QString stateFile = m_dir.filePath(QStringLiteral("state.json"));
        const QString portFile = m_dir.filePath(QStringLiteral("port-kept"));
        const QStringList kept { QStringLiteral("--state"), stateFile };

        // Outlives the process and the session below. What the first session stores here is all
        // the later one has to restore from.
        MemoryKeychain keychain;
        QString machineKey;
        QString machineId;
        {
            QProcess first;
            const QUrl base = startService(first, portFile, kept);
            QVERIFY(base.isValid() && !base.isEmpty());
            Session session(keychain, identityAt(base));
            QVERIFY(test::waitFor(
                session.signIn(QStringLiteral("kept@example.com"), QStringLiteral("Kept-pass-1"), true)));
            // Pairing takes two steps: a code is issued for a named computer, then traded for a
            // machine id and key. Neither request carries the user's token.
            const auto code = post(QUrl(base.toString() + QStringLiteral("/stand-in/agent/codes")),
                QJsonObject { { QStringLiteral("name"), QStringLiteral("Kept computer") } });
            QCOMPARE(code.first, 200);
            const auto paired = post(QUrl(base.toString() + QStringLiteral("/api/agent/pair")),
                QJsonObject { { QStringLiteral("code"), code.second.value(QStringLiteral("code")) },
                    { QStringLiteral("platform"), QStringLiteral("linux") } });
            QCOMPARE(paired.first, 200);
            // A missing key would give an empty string here and show up later, as a poll sent
            // without a bearer.
            machineKey = paired.second.value(QStringLiteral("apiKey")).toString();
            machineId = paired.second.value(QStringLiteral("machineId")).toString();
            first.kill(); // no chance to save anything at exit
            // The old process has to be gone before the next one starts on the same state file.
            QVERIFY(first.waitForFinished(10'000));
        }
        // The process was killed, so the file can only have been written while it was still
        // running.
        QVERIFY(QFile::exists(stateFile));
        // The state lets sessions and machine keys be recognised again, so group and others must
        // not be able to read it.
        QVERIFY(!(QFile::permissions(stateFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));

        QProcess second;
        const QUrl base = startService(second, portFile, kept);
        QVERIFY(base.isValid() && !base.isEmpty());
        Session session(keychain, identityAt(base));
        // No password is given here: the token that follows has to come from what the keychain
        // kept and the service remembered.
        QCoro::waitFor(session.restore());
        const auto token = test::waitFor(session.idToken());
        QVERIFY(token.ok());
        QCOMPARE(session.email(), std::optional(QStringLiteral("kept@example.com")));
        // The bearer is the machine key, not the user's token, which shows that the pairing
        // survived separately from the session.
        const auto poll = post(QUrl(base.toString() + QStringLiteral("/api/agent/next")),
            QJsonObject { { QStringLiteral("machineId"), machineId } }, machineKey);
        QCOMPARE(poll.first, 200);
        // The account's password is kept as well.
        MemoryKeychain other;
        // An empty keychain rules out help from the restored session, so this sign-in rests on the
        // stored password.
        Session again(other, identityAt(base));
        QVERIFY(test::waitFor(
            again.signIn(QStringLiteral("kept@example.com"), QStringLiteral("Kept-pass-1"), false)));
        // Stopped before the file is overwritten below, so that a running process can't save its
        // state over the broken text.
        second.terminate();
        QVERIFY(second.waitForFinished(10'000));

        // A file that is not a state is set aside, and the stand-in starts afresh.
        QFile broken(stateFile);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("{ not json");
        broken.close();
        QProcess third;
        const QUrl fresh = startService(third, portFile, kept);
        QVERIFY(fresh.isValid() && !fresh.isEmpty());
        QVERIFY(QFile::exists(stateFile + QStringLiteral(".unreadable")));
        // The keychain still holds the earlier session, but the fresh service does not know it.
        // The result has to be an outright refusal, not some other token failure.
        Session refused(keychain, identityAt(fresh));
        QCoro::waitFor(refused.restore());
        QCOMPARE(test::waitFor(refused.idToken()).error(), TokenFailure::Refused);
        third.terminate();
        QVERIFY(third.waitForFinished(10'000));
    }

    // What the user saved in the demo is there after the stand-in starts
    // again on the same state file, whatever area it belongs to.
    void keepsTheUsersWorkAcrossARestart()
    {
        // Has its own state and port files, apart from those of the other restart test.
        const QString stateFile = m_dir.filePath(QStringLiteral("work.json"));
        const QString portFile = m_dir.filePath(QStringLiteral("port-work"));
        const QStringList demo { QStringLiteral("--demo"), QStringLiteral("--state"), stateFile };
        const QString email = QStringLiteral("demo@wexa.test");
        const QString password = QStringLiteral("Demo-pass-1");
        // Gives a token for the process at this address, or an empty string. The sign-in's own
        // result is not looked at, since a failed one leaves no token. The session can end here
        // because the token is used on its own as a bearer.
        const auto signedIn = [&](const QUrl& base) {
            MemoryKeychain keychain;
            Session session(keychain, identityAt(base));
            QCoro::waitFor(session.signIn(email, password, false));
            const auto token = test::waitFor(session.idToken());
            return token.ok() ? token.value() : QString();
        };
        const auto at = [](const QUrl& base, const QString& path) { return QUrl(base.toString() + path); };

        // One request to make before the restart; what names it in the message if it is refused.
        struct Change {
            const char* what;
            QByteArray method;
            QString path;
            QJsonObject body;
        };
        // One change for each of several areas, so that an area left out of the saved state shows
        // up. The matching checks come after the restart.
        const QList<Change> changes {
            { "a document line", "PATCH", QStringLiteral("/api/workspaces/ws-kitchen"),
                { { "document", "# Kitchen renovation\n\nTiles from the kept supplier." } } },
            { "a list item", "POST", QStringLiteral("/api/lists/item"),
                { { "listId", "todo" }, { "title", "Return the kept keys" } } },
            { "a name and a signature", "PATCH", QStringLiteral("/api/settings"),
                { { "displayName", "Kept Name" }, { "signature", "<p>Kept regards</p>" } } },
            { "a sent draft", "POST", QStringLiteral("/api/outbox/send"),
                { { "draftId", "dr-1" }, { "to", "kept@example.com" }, { "subject", "Kept" },
                    { "body", "The kept reply." } } },
            { "a dismissal from the reader", "POST", QStringLiteral("/api/notifications"),
                { { "action", "dismiss" }, { "id", "em-1" } } },
        };

        // These three are filled in by the first process and compared with what the second one
        // returns.
        QString filedFolder;
        QString filedId;
        QByteArray filedBytes;
        {
            QProcess first;
            const QUrl base = startService(first, portFile, demo);
            QVERIFY(base.isValid() && !base.isEmpty());
            const QString token = signedIn(base);
            QVERIFY(!token.isEmpty());
            for (const Change& change : changes) {
                const auto answer = send(change.method, at(base, change.path), change.body, token);
                // Integer division accepts any success status: 201 / 100 is 2, while 404 / 100 is
                // 4.
                QVERIFY2(answer.first / 100 == 2, change.what);
            }
            // The invoice, filed from its email into the last folder.
            const QJsonArray folders = send("GET", at(base, QStringLiteral("/api/filing/folders")), {}, token)
                                           .second.value(QStringLiteral("folders"))
                                           .toArray();
            // Checked first because last() must not be called on an empty array.
            QVERIFY(!folders.isEmpty());
            filedFolder = folders.last()[QStringLiteral("id")].toString();
            // The same email's notification was dismissed just above, and its attachment must
            // still be available for filing.
            const auto filed = post(at(base, QStringLiteral("/api/filing/files")),
                { { "folderId", filedFolder }, { "sourceObsId", "em-1" },
                    { "attachmentName", "INV-2291.pdf" } },
                token);
            QCOMPARE(filed.first, 201);
            filedId = filed.second[QStringLiteral("file")][QStringLiteral("id")].toString();
            // exchange() keeps the raw bytes; send() would try to read the PDF as JSON and lose
            // them.
            filedBytes
                = exchange("GET", at(base, QStringLiteral("/api/filing/download?id=") + filedId), {}, token)
                      .second;
            // Makes sure a real document was fetched. Otherwise two equal error bodies could pass
            // the comparison after the restart.
            QVERIFY(filedBytes.startsWith("%PDF"));
            // Killed, not asked to stop, so the changes must already have been saved by now.
            first.kill();
            QVERIFY(first.waitForFinished(10'000));
        }

        QProcess second;
        const QUrl base = startService(second, portFile, demo);
        QVERIFY(base.isValid() && !base.isEmpty());
        // Signs in again, as the token from the first process is not carried over.
        const QString token = signedIn(base);
        QVERIFY(!token.isEmpty());
        // Gives the whole reply as compact JSON text, so a search can include a key and its value
        // without minding spaces. A reply that is not an object becomes {} and matches nothing.
        const auto read = [&](const QString& path) {
            return QString::fromUtf8(
                QJsonDocument(send("GET", at(base, path), {}, token).second).toJson(QJsonDocument::Compact));
        };
        const QString workspace = read(QStringLiteral("/api/workspaces/ws-kitchen"));
        QVERIFY2(workspace.contains(QStringLiteral("Tiles from the kept supplier.")), qPrintable(workspace));
        QVERIFY(read(QStringLiteral("/api/lists")).contains(QStringLiteral("Return the kept keys")));
        const QString settings = read(QStringLiteral("/api/settings"));
        QVERIFY2(settings.contains(QStringLiteral("\"displayName\":\"Kept Name\"")), qPrintable(settings));
        QVERIFY(settings.contains(QStringLiteral("<p>Kept regards</p>")));
        // The sent draft is expected first in the list, with both its new status and the body that
        // replaced the old one.
        const QJsonArray drafts = send("GET", at(base, QStringLiteral("/api/outbox")), {}, token)
                                      .second.value(QStringLiteral("drafts"))
                                      .toArray();
        QCOMPARE(drafts.first()[QStringLiteral("status")].toString(), QStringLiteral("sent"));
        QCOMPARE(drafts.first()[QStringLiteral("body")].toString(), QStringLiteral("The kept reply."));
        const QJsonArray notifications
            = send("GET", at(base, QStringLiteral("/api/notifications")), {}, token)
                  .second.value(QStringLiteral("notifications"))
                  .toArray();
        // The dismissal was sent with the email's id, em-1, but it is the notification n-1 that
        // has to be marked: the service finds one from the other.
        QCOMPARE(notifications.first()[QStringLiteral("id")].toString(), QStringLiteral("n-1"));
        QCOMPARE(notifications.first()[QStringLiteral("status")].toString(), QStringLiteral("dismissed"));
        QVERIFY(read(QStringLiteral("/api/filing/files?folderId=") + filedFolder)
                    .contains(QStringLiteral("INV-2291.pdf")));
        // The file's content has to survive byte for byte, not just its name in the folder's
        // listing.
        QCOMPARE(exchange("GET", at(base, QStringLiteral("/api/filing/download?id=") + filedId), {}, token),
            qMakePair(200, filedBytes));
        second.terminate();
        QVERIFY(second.waitForFinished(10'000));
    }

    // Plants a saved session that the service never issued and shows that the client ends up
    // signed out rather than with some general failure.
    void refusesRequestsWithoutItsToken()
    {
        MemoryKeychain keychain;
        // Written straight into the keychain under the accounts Session itself uses, so that
        // restore() finds them as if an earlier run had left them.
        keychain.setRaw(Session::kRefreshAccount, "a refresh token it never issued");
        keychain.setRaw(Session::kEmailAccount, "someone@example.com");
        Session session(keychain, identity());
        // The outcome of restoring is not checked here; what counts is the failure the question
        // gets afterwards.
        QCoro::waitFor(session.restore());

        const auto answer
            = test::waitFor(AskClient(session).ask(QStringLiteral("q"), {}, std::nullopt, std::nullopt));
        QCOMPARE(answer.error(), AskClient::Failure::signedOut());
        QCOMPARE(session.email(), std::nullopt); // the refused session is gone
    }
};

// The session, the requests and the process waits need an event loop but no windows, so a
// QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLocalServiceIntegration)
#include "test_local_service_integration.moc"
