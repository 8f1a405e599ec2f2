// Outside text written into a log stays on its line.

#include "core/log_text.h"

#include <QTest>

using namespace wexa;

class TestLogText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outsideTextStaysOnOneLine_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");

        QTest::newRow("plain") << "ready"
                               << "ready";
        QTest::newRow("forged line") << "x\n[wexa-agent] done"
                                     << "x\\n[wexa-agent] done";
        QTest::newRow("carriage return and tab") << "a\rb\tc"
                                                 << "a\\rb\\tc";
        QTest::newRow("escape and other controls")
            << QStringLiteral("\u001b[2K\u0000\u0085") << "\\u001b[2K\\u0000\\u0085";
        QTest::newRow("separators and bidi") << "a\u2028b\u2029c\u202ed"
                                             << "a\\u2028b\\u2029c\\u202ed";
        QTest::newRow("a backslash doubled") << "a\\nb"
                                             << "a\\\\nb";
        QTest::newRow("letters stay") << "\u00e9\u4e2d\U0001F600"
                                      << "\u00e9\u4e2d\U0001F600";
    }

    void outsideTextStaysOnOneLine()
    {
        QFETCH(QString, message);
        QFETCH(QString, logged);
        QCOMPARE(LogText::escaped(message), logged);
    }
};

QTEST_GUILESS_MAIN(TestLogText)
#include "test_log_text.moc"
