// The one check of what may be opened as a web page, with the cases the
// callers' earlier checks disagreed on.

#include "core/web_address.h"

#include <QTest>

using namespace wexa;

class TestWebAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyWholeWebAddressesPass_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://example.com/a?b=c#d" << true;
        QTest::newRow("http with a port") << "http://127.0.0.1:8080/x" << true;
        QTest::newRow("capital scheme") << "HTTPS://Example.com/" << true;
        QTest::newRow("mixed-case http") << "hTTp://example.com" << true;
        QTest::newRow("an encoded space in the path") << "https://example.com/a%20b" << true;

        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("scheme alone") << "https://" << false;
        QTest::newRow("no slashes, so no host") << "https:example.com" << false;
        QTest::newRow("user and password") << "https://user:secret@example.com/" << false;
        QTest::newRow("a user that disguises the host") << "https://bank.test@evil.test/" << false;
        QTest::newRow("a space in the host") << "https://exa mple.com" << false;
        QTest::newRow("a space in the path") << "https://example.com/a b" << false;
        QTest::newRow("a line break") << "https://example.com/\n" << false;
        QTest::newRow("ftp") << "ftp://example.com/file" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("mailto") << "mailto:a@b.test" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("javascript with a host") << "javascript://example.com/%0Aalert(1)" << false;
        QTest::newRow("a scheme that only starts with http") << "https-evil://example.com" << false;
        QTest::newRow("relative path") << "/diary" << false;
        QTest::newRow("host without a scheme") << "example.com" << false;
        QTest::newRow("scheme-relative") << "//example.com/x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyWholeWebAddressesPass()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const std::optional<QUrl> address = webAddress(text);
        QCOMPARE(address.has_value(), accepted);
        QCOMPARE(isWebAddress(QUrl(text, QUrl::StrictMode)), accepted);
        if (accepted)
            QCOMPARE(*address, QUrl(text, QUrl::StrictMode));
    }
};

QTEST_GUILESS_MAIN(TestWebAddress)
#include "test_web_address.moc"
