// What the hidden browser accepts as an address and how it judges and names
// what it read; no web engine runs here.

#include "web/browser_address.h"
#include "web/page_text.h"
#include "web/screenshot_file.h"

#include <QTest>

using namespace wexa;

// Checks the plain rules around the browser without loading a page: which typed addresses are
// accepted and in what form, which texts count as a human check, where a long text is cut, and how
// a screenshot file is named. Each rule is called directly with fixed input, so the tests share no
// state and may run in any order. Three of them take their rows from a matching data method, where
// a new case is one more row.
class TestBrowserRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalise_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address"); // empty: refused

        QTest::newRow("bare host gets https") << "example.com"
                                              << "https://example.com";
        QTest::newRow("host and path") << "example.com/a/b?c=d"
                                       << "https://example.com/a/b?c=d";
        QTest::newRow("spaces and tabs trimmed") << " \t https://example.com/x \t"
                                                 << "https://example.com/x";
        QTest::newRow("http kept") << "http://127.0.0.1:8080/p"
                                   << "http://127.0.0.1:8080/p";
        // The scheme and the host come back in lower case, so differently typed forms of one
        // address compare as equal.
        QTest::newRow("capital scheme") << "HTTPS://Example.com/"
                                        << "https://example.com/";
        QTest::newRow("capital http") << "HTTP://example.com"
                                      << "http://example.com";
        QTest::newRow("ftp refused") << "ftp://example.com/file"
                                     << "";
        QTest::newRow("file refused") << "file:///etc/passwd"
                                      << "";
        // This one has the separator and a host like a web address, so its scheme is the only
        // ground for refusing it.
        QTest::newRow("javascript refused") << "javascript://example.com/%0Aalert(1)"
                                            << "";
        QTest::newRow("scheme alone") << "https://"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only spaces") << "   "
                                     << "";
        // The text holds a scheme separator, though only inside the query, and is refused instead
        // of being given https.
        QTest::newRow("another address in the query, no scheme") << "example.com/go?to=https://other.test"
                                                                 << "";
        // Spaces and tabs at the ends are trimmed, but a line break makes the whole address
        // unacceptable.
        QTest::newRow("line break is not trimmed") << "example.com\n"
                                                   << "";
    }

    void normalise()
    {
        QFETCH(QString, typed);
        QFETCH(QString, address);
        const std::optional<QUrl> url = BrowserAddress::normalise(typed);
        if (address.isEmpty()) {
            // The message looks into the optional only when it holds an address, since in the
            // expected case there is none to read.
            QVERIFY2(!url, qPrintable(url ? url->toString() : QString()));
        } else {
            QVERIFY(url);
            // The encoded form is compared, so a difference in escaping would show instead of
            // being hidden by a display form.
            QCOMPARE(url->toString(QUrl::FullyEncoded), address);
        }
    }

    void humanCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");

        QTest::newRow("not a robot") << "Tick: I'm not a robot" << true;
        QTest::newRow("capitals") << "PLEASE VERIFY YOU ARE HUMAN." << true;
        QTest::newRow("security check") << "Complete the security check to go on" << true;
        QTest::newRow("unusual traffic") << "We noticed Unusual Traffic from your network" << true;
        // The phrase is matched with the straight apostrophe of the first row, so the typographic
        // one does not count.
        QTest::newRow("curly apostrophe") << "I\u2019m not a robot" << false;
        QTest::newRow("ordinary page") << "Opening hours: nine to five." << false;
        // A line break does not stand for a space in a phrase.
        QTest::newRow("phrase split by a line") << "verify you\nare human" << false;
    }

    void humanCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QCOMPARE(PageText::looksLikeHumanCheck(text), refused);
    }

    void shortenedCountsCharactersNotCodeUnits()
    {
        QCOMPARE(PageText::shortened(QString(12500, u'a')).size(), 12000);
        QCOMPARE(PageText::shortened(QStringLiteral("short")), QStringLiteral("short"));
        // A character of two code units is never cut in half.
        const QString emoji = QStringLiteral("\U0001F600");
        const QString shortened = PageText::shortened(emoji.repeated(12001));
        // The input is 12001 characters in 24002 code units. A cut by code units at 12000 would
        // keep 6000 of them; the cut by characters keeps 12000, which is 24000 units.
        QCOMPARE(shortened, emoji.repeated(12000));
        // An accent stays with its letter.
        const QString accented = QStringLiteral("e\u0301").repeated(12001);
        // The letter and its combining accent are two code units but one character, so 12000
        // characters kept make a size of 24000.
        QCOMPARE(PageText::shortened(accented).size(), 24000);
    }

    void screenshotNames_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");

        QTest::newRow("host") << "example.com"
                              << "example.com-2025-03-04T09-15-02Z-037-7.png";
        QTest::newRow("no host") << ""
                                 << "page-2025-03-04T09-15-02Z-037-7.png";
        // Four labels of 57 letters: 231 characters with their dots.
        const QString label = QString(57, u'a');
        const QString longHost = QStringList { label, label, label, label }.join(u'.');
        // The part after the host takes 31 characters, and a file name may have 255, so 224 of the
        // host's 231 are kept and its last 7 are dropped.
        QTest::newRow("long host shortened")
            << longHost << longHost.left(255 - 31) + QStringLiteral("-2025-03-04T09-15-02Z-037-7.png");
    }

    void screenshotNames()
    {
        QFETCH(QString, host);
        QFETCH(QString, name);
        // The time carries 37 milliseconds, which the name pads to three digits as 037.
        const QDateTime time(QDate(2025, 3, 4), QTime(9, 15, 2, 37), Qt::UTC);
        QCOMPARE(ScreenshotFile::name(host, time, 7), name);
    }

    void screenshotNamesOfOneSecondDiffer()
    {
        const QDateTime time(QDate(2025, 3, 4), QTime(9, 15, 2, 0), Qt::UTC);
        // Host and time are equal here, so the running number alone has to keep the two names
        // apart.
        QVERIFY(ScreenshotFile::name(QStringLiteral("a.test"), time, 1)
            != ScreenshotFile::name(QStringLiteral("a.test"), time, 2));
        // Local time is written in UTC.
        const QDateTime local = time.toOffsetFromUtc(3600);
        // The local time is the same moment at one hour ahead, 10:15:02, and the name still says
        // 09-15-02.
        QCOMPARE(ScreenshotFile::name(QStringLiteral("a.test"), local, 1),
            QStringLiteral("a.test-2025-03-04T09-15-02Z-000-1.png"));
    }
};

// No window or web engine is needed, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestBrowserRules)

#include "test_browser_rules.moc"
