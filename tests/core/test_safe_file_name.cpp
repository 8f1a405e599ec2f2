// File names from outside, made fit to create: cleaned, reduced to a base
// name and shortened to what the file system takes, extension kept.

#include "core/safe_file_name.h"

#include <QTest>

using namespace wexa;

namespace {

QString repeated(const QString& piece, int times) { return piece.repeated(times); }

} // namespace

class TestSafeFileName : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");

        QTest::newRow("plain") << "Lease.pdf"
                               << "Lease.pdf";
        QTest::newRow("folders dropped") << "../../x/report.pdf"
                                         << "report.pdf";
        QTest::newRow("nul inside") << QStringLiteral("evil.desktop") + QChar(0) + QStringLiteral(".pdf")
                                    << "evil.desktop.pdf";
        QTest::newRow("nul after the extension")
            << QStringLiteral("report.pdf") + QChar(0) + QStringLiteral("x") << "report.pdfx";
        QTest::newRow("right-to-left override") << "invoice\u202Efdp.exe"
                                                << "invoicefdp.exe";
        QTest::newRow("isolates and marks") << "a\u2066b\u2069c\u200fd\u061ce.txt"
                                            << "abcde.txt";
        QTest::newRow("line breaks") << "two\r\nlines\u2028and\u2029more.txt"
                                     << "twolinesandmore.txt";
        QTest::newRow("controls") << "tab\there\u001b[31m\u007f\u0085.txt"
                                  << "tabhere[31m.txt";
        QTest::newRow("letters of any script stay") << "Vertrag \u00e9\u4e2d\u0635 \U0001F600.pdf"
                                                    << "Vertrag \u00e9\u4e2d\u0635 \U0001F600.pdf";
        QTest::newRow("empty") << ""
                               << "document";
        QTest::newRow("a folder") << "a/"
                                  << "document";
        QTest::newRow("dot") << "."
                             << "document";
        QTest::newRow("dot dot once cleaned") << "\u202e.."
                                              << "document";
        QTest::newRow("only controls") << "\u0001\u202e"
                                       << "document";
        QTest::newRow("exactly 255 bytes") << repeated(QStringLiteral("a"), 251) + QStringLiteral(".pdf")
                                           << repeated(QStringLiteral("a"), 251) + QStringLiteral(".pdf");
        QTest::newRow("too long, extension kept") << repeated(QStringLiteral("a"), 300)
                + QStringLiteral(".pdf") << repeated(QStringLiteral("a"), 251) + QStringLiteral(".pdf");
        // Two bytes each: 125 fit in 251 bytes, the next would cross.
        QTest::newRow("cut on a character boundary") << repeated(QStringLiteral("\u00e9"), 200)
                + QStringLiteral(".pdf") << repeated(QStringLiteral("\u00e9"), 125) + QStringLiteral(".pdf");
        // Four bytes each, two UTF-16 units: 62 fit in 251 bytes.
        QTest::newRow("no half of a surrogate pair")
            << repeated(QStringLiteral("\U0001F600"), 100) + QStringLiteral(".pdf")
            << repeated(QStringLiteral("\U0001F600"), 62) + QStringLiteral(".pdf");
        QTest::newRow("counted once cleaned") << repeated(QStringLiteral("a\u202e"), 250)
                + QStringLiteral(".pdf") << repeated(QStringLiteral("a"), 250) + QStringLiteral(".pdf");
        QTest::newRow("an extension too long to keep")
            << QStringLiteral("a.") + repeated(QStringLiteral("b"), 300)
            << QStringLiteral("a.") + repeated(QStringLiteral("b"), 253);
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        const QString made = SafeFileName::of(name);
        QCOMPARE(made, safe);
        QVERIFY(made.toUtf8().size() <= SafeFileName::kMaxBytes);
    }

    void aStemFittedToItsEnding_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("fitted");

        QTest::newRow("short") << "example.com"
                               << "-1.png"
                               << "example.com-1.png";
        QTest::newRow("a slash") << "a/b"
                                 << ".png"
                                 << "a_b.png";
        QTest::newRow("long") << repeated(QStringLiteral("h"), 300) << "-2025-03-04T09-15-02Z-037-7.png"
                              << repeated(QStringLiteral("h"), 224)
                + QStringLiteral("-2025-03-04T09-15-02Z-037-7.png");
        QTest::newRow("cleaned") << "a\u202eb\nc"
                                 << ".png"
                                 << "abc.png";
    }

    void aStemFittedToItsEnding()
    {
        QFETCH(QString, stem);
        QFETCH(QString, ending);
        QFETCH(QString, fitted);
        QCOMPARE(SafeFileName::fitted(stem, ending), fitted);
    }

    void aMarkGoesBeforeTheExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("marked");

        QTest::newRow("extension") << "Lease.pdf"
                                   << "Lease (version 1).pdf";
        QTest::newRow("none") << "Lease"
                              << "Lease (version 1)";
        QTest::newRow("two dots") << "scan.tar.gz"
                                  << "scan.tar (version 1).gz";
        QTest::newRow("a hidden file") << ".notes"
                                       << ".notes (version 1)";
        QTest::newRow("long: the mark stays")
            << repeated(QStringLiteral("a"), 251) + QStringLiteral(".pdf")
            << repeated(QStringLiteral("a"), 239) + QStringLiteral(" (version 1).pdf");
    }

    void aMarkGoesBeforeTheExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, marked);
        QCOMPARE(SafeFileName::marked(name, QStringLiteral(" (version 1)")), marked);
    }
};

QTEST_GUILESS_MAIN(TestSafeFileName)

#include "test_safe_file_name.moc"
