#include "client/identity_config.h"
#include "client/service_address.h"

#include <QTest>

using namespace wexa;

class TestServiceAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void joinsAfterThePathPrefix_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no prefix") << "https://h.test"
                                   << "/v1/token"
                                   << "https://h.test/v1/token";
        QTest::newRow("prefix") << "http://127.0.0.1:9099/prefix"
                                << "/v1/token"
                                << "http://127.0.0.1:9099/prefix/v1/token";
        QTest::newRow("prefix with slash") << "https://h.test/a/"
                                           << "/api/ask"
                                           << "https://h.test/a/api/ask";
        QTest::newRow("colon in a segment") << "https://h.test"
                                            << "/v1/accounts:signUp"
                                            << "https://h.test/v1/accounts:signUp";
        QTest::newRow("escaped slash stays in its segment") << "https://h.test"
                                                            << "/api/w/a%2Fb"
                                                            << "https://h.test/api/w/a%2Fb";
        QTest::newRow("space encoded") << "https://h.test"
                                       << "/api/w/a b"
                                       << "https://h.test/api/w/a%20b";
    }

    void joinsAfterThePathPrefix()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(ServiceAddress::join(QUrl(base), path).toString(QUrl::FullyEncoded), expected);
    }

    void acceptsPlainHttpOnlyForThisComputer_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("https") << "https://api.example.com/base" << true;
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http loopback range") << "http://127.1.2.3" << true;
        QTest::newRow("http loopback v6") << "http://[::1]:9000" << true;
        QTest::newRow("http localhost") << "http://localhost:9000" << true;
        QTest::newRow("http elsewhere") << "http://api.example.com" << false;
        QTest::newRow("http private address") << "http://192.168.1.2" << false;
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << false;
        QTest::newRow("file") << "file:///tmp/x" << false;
        QTest::newRow("relative") << "api.example.com" << false;
        QTest::newRow("credentials in the address") << "https://user:secret@api.example.com" << false;
        QTest::newRow("empty") << "" << false;
    }

    void acceptsPlainHttpOnlyForThisComputer()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        qputenv("WEXA_TEST_ADDRESS", value.toUtf8());
        const auto address = ServiceAddress::fromEnvironment("WEXA_TEST_ADDRESS");
        QCOMPARE(address.has_value(), accepted);
        if (accepted)
            QCOMPARE(address->toString(), value);
    }

    void identityAddressesCarryTheKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tokenUrl"); // empty: no address forms

        QTest::newRow("key") << "Abc_12-x"
                             << "http://127.0.0.1:1/p/v1/token?key=Abc_12-x";
        QTest::newRow("no key") << ""
                                << "";
        QTest::newRow("key that would add parameters") << "k&key=other"
                                                       << "";
    }

    void identityAddressesCarryTheKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, tokenUrl);
        const IdentityConfig config { QUrl(QStringLiteral("https://id.test")),
            QUrl(QStringLiteral("http://127.0.0.1:1/p")), key, QUrl() };
        QCOMPARE(config.tokenUrl().toString(QUrl::FullyEncoded), tokenUrl);
        QCOMPARE(config.accountsUrl(QStringLiteral("signUp")).isValid(), !tokenUrl.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestServiceAddress)
#include "test_service_address.moc"
