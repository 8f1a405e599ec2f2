// The trim of spaces and tabs that the sections' text rules share.

#include "core/spaces_and_tabs.h"

#include <QTest>

using namespace wexa;

class TestSpacesAndTabs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlySpacesAndTabsAreTrimmed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("spaces and tabs") << " \t a b \t"
                                         << "a b";
        QTest::newRow("one end only") << "\t\ta b"
                                      << "a b";
        QTest::newRow("inside stays") << "a \t b"
                                      << "a \t b";
        QTest::newRow("line breaks stay") << "\na\n"
                                          << "\na\n";
        QTest::newRow("spaces around line breaks go") << " \r\n a \n\t"
                                                      << "\r\n a \n";
        QTest::newRow("a no-break space stays") << "\u00a0a\u00a0"
                                                << "\u00a0a\u00a0";
        QTest::newRow("other spaces stay") << "\u2003\u000ba\u000c\u3000"
                                           << "\u2003\u000ba\u000c\u3000";
        QTest::newRow("blank") << " \t "
                               << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void onlySpacesAndTabsAreTrimmed()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(trimSpacesAndTabs(text), trimmed);
    }
};

QTEST_MAIN(TestSpacesAndTabs)
#include "test_spaces_and_tabs.moc"
