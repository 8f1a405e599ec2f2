/*
 * Checks how Pairing trades a code for credentials and keeps them in a keychain, which it writes
 * through an incoming account and a final one. Results are read back through a new Pairing where
 * possible, so what counts is what the keychain holds and not something kept in memory. Two small
 * keychains wrap a memory one to reach failures in the middle of a save: one refuses writes, the
 * other answers late. The service is shared by the class and reset before each test.
 */
#include "agent/pairing.h"
#include "agent_stand_in.h"
#include "wait_for.h"

#include <QCoroTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSet>
#include <QTest>

using namespace wexa;
using fake::FakeReply;
using Credentials = Pairing::Credentials;
using Outcome = Pairing::Outcome;

namespace {

// A keychain that deletes as asked but will not write to some accounts, like
// a locked keyring.
class RefusingKeychain final : public Keychain {
public:
    QCoro::Task<std::optional<QString>> string(QString account) override
    {
        co_return co_await items.string(account);
    }
    QCoro::Task<> set(std::optional<QString> value, QString account) override
    {
        // A refused write becomes a removal, so the old item is lost instead of kept. This is the
        // harder case: a save that writes straight over working credentials would destroy them.
        const std::optional<QString> written = refused.contains(account) ? std::nullopt : value;
        co_await items.set(written, account);
    }

    // Public so that tests can look at the items themselves, past the refusals.
    MemoryKeychain items;
    // Empty at first, so a test can save its starting credentials before it makes accounts refuse.
    QSet<QString> refused;
};

// A keychain that answers a moment later, like the Secret Service.
class SlowKeychain final : public Keychain {
public:
    QCoro::Task<std::optional<QString>> string(QString account) override
    {
        // The delay makes the caller suspend, which gives a test time to destroy the Pairing
        // before the answer comes.
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return co_await items.string(account);
    }
    QCoro::Task<> set(std::optional<QString> value, QString account) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await items.set(value, account);
    }

    MemoryKeychain items;
};

// The values go by position: API key, machine id, machine name.
const Credentials kOld { QStringLiteral("old-key"), QStringLiteral("machine-old"),
    QStringLiteral("Old name") };

// Compact, because the result is compared byte for byte with the raw keychain item and added
// whitespace would differ.
QString json(const Credentials& credentials)
{
    return QString::fromUtf8(QJsonDocument(credentials.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace

class TestPairing : public QObject {
    Q_OBJECT

    std::unique_ptr<test::AgentStandIn> m_stand;
    QNetworkAccessManager m_network;

    test::AgentStandIn& stand() { return *m_stand; }
    // The temporary lives until the end of the full expression, which is long enough when
    // test::waitFor() finishes the task in that same expression. A task kept for later would
    // outlive its Pairing.
    Pairing pairing() { return Pairing(stand().agentKeychain, m_network); }
    QUrl api() const { return m_stand->server.baseUrl(); }
    std::optional<Credentials> stored() { return test::waitFor(pairing().stored()); }

private Q_SLOTS:
    void initTestCase() { m_stand = std::make_unique<test::AgentStandIn>(); }
    void init() { stand().reset(); }
    void cleanupTestCase() { m_stand.reset(); }

    void codeIsSentAsTypedAndTheCredentialsAreStored()
    {
        // The spaces and the lower case are part of the registered code, so trimming it or
        // changing its case would make the pairing fail.
        stand().agents.addCode(QStringLiteral(" ab12-cd "), QStringLiteral("Kitchen computer"));
        QCOMPARE(test::waitFor(pairing().pair(QStringLiteral(" ab12-cd "), api(), QStringLiteral("1.2.3"))),
            Outcome::Paired);

        const auto requests = stand().server.requestsTo(QStringLiteral("/api/agent/pair"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().json(),
            (QJsonObject { { "code", " ab12-cd " }, { "platform", "linux" }, { "agentVersion", "1.2.3" } }));
        // Pairing comes before there is a key, so the request carries no authorization.
        QVERIFY(!requests.first().hasHeader("Authorization"));
        QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));

        const auto machines = stand().agents.machines();
        QCOMPARE(machines.size(), 1);
        QCOMPARE(stored(),
            (Credentials {
                machines.first().apiKey, machines.first().id, QStringLiteral("Kitchen computer") }));
        // The incoming item is a step on the way and must be gone after a complete save.
        QVERIFY(!stand().agentKeychain.contains(Pairing::kIncomingAccount));

        // Single use.
        QCOMPARE(test::waitFor(pairing().pair(QStringLiteral(" ab12-cd "), api(), QStringLiteral("1.2.3"))),
            Outcome::Refused);
    }

    void pairingAgainReplacesTheCredentials()
    {
        const QString first = stand().agents.issueCode(QStringLiteral("First"));
        const QString second = stand().agents.issueCode(QStringLiteral("Second"));
        QCOMPARE(test::waitFor(pairing().pair(first, api(), QStringLiteral("1"))), Outcome::Paired);
        // Nothing has to be forgotten first: the second pairing writes over the first.
        QCOMPARE(test::waitFor(pairing().pair(second, api(), QStringLiteral("1"))), Outcome::Paired);
        QCOMPARE(stored()->machineName, QStringLiteral("Second"));
        QVERIFY(!stand().agentKeychain.contains(Pairing::kIncomingAccount));
    }

    void repliesThatDoNotPairLeaveTheStoredCredentials_data()
    {
        QTest::addColumn<FakeReply>("reply");
        // With status 200 this reply would pair. The first rows each change one thing in it, so a
        // failing row points at that one thing.
        const QJsonObject good { { "machineId", "m-1" }, { "machineName", "New" }, { "apiKey", "k-1" } };
        QTest::newRow("another success status") << FakeReply::json(201, good);
        QJsonObject noKey = good;
        noKey.remove(QStringLiteral("apiKey"));
        QTest::newRow("no apiKey") << FakeReply::json(200, noKey);
        // The number 7 must not be taken as the key "7".
        QJsonObject numberKey = good;
        numberKey.insert(QStringLiteral("apiKey"), 7);
        QTest::newRow("an apiKey that is a number") << FakeReply::json(200, numberKey);
        QTest::newRow("not JSON") << FakeReply::text(200, "paired!");
        QTest::newRow("refused") << FakeReply::json(
            400, QJsonObject { { "error", "That code didn't work." } });
        QTest::newRow("a dropped connection") << FakeReply::dropped();
    }
    void repliesThatDoNotPairLeaveTheStoredCredentials()
    {
        QFETCH(FakeReply, reply);
        // Stored first, so that the last comparison shows the old credentials survived and not
        // merely that nothing was written.
        QVERIFY(test::waitFor(pairing().save(kOld)));
        // The scripted reply takes the place of the service's own answer, so "CODE" does not have
        // to be issued.
        stand().server.script("POST", QStringLiteral("/api/agent/pair"), reply);
        QCOMPARE(test::waitFor(pairing().pair(QStringLiteral("CODE"), api(), QStringLiteral("1"))),
            Outcome::Refused);
        QCOMPARE(stored(), kOld);
    }

    void forgettingRemovesTheCredentials()
    {
        QCOMPARE(stored(), std::nullopt);
        // Forgetting when nothing is stored ends normally and changes nothing.
        QCoro::waitFor(pairing().forget());
        QCOMPARE(stored(), std::nullopt);
        QVERIFY(test::waitFor(pairing().save(kOld)));
        QCOMPARE(stored(), kOld);
        QCoro::waitFor(pairing().forget());
        QCOMPARE(stored(), std::nullopt);
        // stored() is also empty for a damaged item, so the keychain is asked directly whether the
        // item has gone.
        QVERIFY(!stand().agentKeychain.contains(Pairing::kAccount));
    }

    void damagedItemReadsAsNotPaired_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("{apiKey");
        QTest::newRow("a key missing") << QByteArray(R"({"apiKey":"k","machineId":"m"})");
        // The bytes 0xff and 0xfe occur in no valid UTF-8 text.
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe");
    }
    void damagedItemReadsAsNotPaired()
    {
        QFETCH(QByteArray, bytes);
        // Writes the bytes directly, since Pairing itself would store only well-formed
        // credentials.
        stand().agentKeychain.setRaw(Pairing::kAccount, bytes);
        QCOMPARE(stored(), std::nullopt);
    }

    // A keyring that refuses the write must not cost the credentials that work.
    void refusedWriteKeepsTheOldCredentials()
    {
        RefusingKeychain keychain;
        Pairing refusing(keychain, m_network);
        QVERIFY(test::waitFor(refusing.save(kOld)));
        // With both accounts refusing, the save must give up at the incoming one. Going on to the
        // final account would remove the old item.
        keychain.refused = { Pairing::kIncomingAccount, Pairing::kAccount };
        const QString code = stand().agents.issueCode(QStringLiteral("New"));
        // The service accepted the code but the credentials could not be kept, which is reported
        // differently from a refused code.
        QCOMPARE(test::waitFor(refusing.pair(code, api(), QStringLiteral("1"))), Outcome::NotStored);
        QCOMPARE(test::waitFor(refusing.stored()), kOld);
        // stored() can also find credentials in the incoming account, so the raw item shows that
        // the final one is unchanged.
        QCOMPARE(keychain.items.raw(Pairing::kAccount), json(kOld).toUtf8());
    }

    void newCredentialsSurviveAFinalWriteThatFails()
    {
        RefusingKeychain keychain;
        Pairing refusing(keychain, m_network);
        QVERIFY(test::waitFor(refusing.save(kOld)));
        // The incoming write works and the final one then removes the old item. The new
        // credentials are left in the incoming account alone.
        keychain.refused = { Pairing::kAccount };
        const Credentials fresh { QStringLiteral("new-key"), QStringLiteral("machine-new"),
            QStringLiteral("New") };
        // This still counts as saved, because stored() can find the incoming copy.
        QVERIFY(test::waitFor(refusing.save(fresh)));
        QCOMPARE(test::waitFor(refusing.stored()), fresh);
    }

    // The pairing goes while an operation waits: the operation ends with a
    // failure and touches nothing of it (ASan reports a use of the gone one).
    void pairingGoneWhileWaitingEndsWithAFailure_data()
    {
        QTest::addColumn<bool>("pairs");
        QTest::newRow("saving") << false;
        QTest::newRow("pairing") << true;
    }
    void pairingGoneWhileWaitingEndsWithAFailure()
    {
        QFETCH(bool, pairs);
        SlowKeychain keychain;
        // Held by pointer so that the test can destroy it while its task is still waiting.
        auto pairing = std::make_unique<Pairing>(keychain, m_network);
        if (pairs) {
            const QString code = stand().agents.issueCode(QStringLiteral("New"));
            // The task starts running when it is called and suspends at its first wait. The reset
            // on the next line then takes the Pairing away beneath it.
            QCoro::Task<Outcome> asked = pairing->pair(code, api(), QStringLiteral("1"));
            pairing.reset();
            QCOMPARE(test::waitFor(std::move(asked)), Outcome::NotStored);
        } else {
            QCoro::Task<bool> saving = pairing->save(kOld);
            pairing.reset();
            QCOMPARE(test::waitFor(std::move(saving)), false);
        }
        // Nothing may have reached the final account after the Pairing was gone.
        QVERIFY(!keychain.items.contains(Pairing::kAccount));
    }
};

QTEST_GUILESS_MAIN(TestPairing)
#include "test_pairing.moc"
