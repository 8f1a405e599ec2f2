// The text rules of the mail set-up and the settings, as tables.

#include "setup/setup_rules.h"

#include <QTest>
#include <QUrl>

using namespace wexa;

// Runs three static functions of SetupRules against tables of input and expected result. Qt Test
// calls each slot ending in _data first, then runs the slot of the same name once per row, where
// QFETCH reads the columns by name and type. The rows share no state, so one can be added or moved
// without touching the others.
class TestSetupRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLocalPartKeepsLettersNumbersDotsAndDashes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("capitals") << "Jo.Smith"
                                  << "jo.smith";
        QTest::newRow("space, at sign, underscore") << "jo smith@x_y"
                                                    << "josmithxy";
        QTest::newRow("accents and an underscore") << "Ana María_01"
                                                   << "anamaría01";
        QTest::newRow("dashes stay") << "-a-b-"
                                     << "-a-b-";
        QTest::newRow("other scripts' letters and digits") << "Ωμέγα٣"
                                                           << "ωμέγα٣";
        QTest::newRow("emoji and symbols go") << "a\U0001F600+b!"
                                              << "ab";
        // A QString holds U+20000 as two surrogate code units, neither a letter by itself, so this
        // row fails if the filter tests single QChars instead of whole code points.
        QTest::newRow("letters beyond the first plane stay") << "\U00020000x"
                                                             << "\U00020000x";
        QTest::newRow("empty") << ""
                               << "";
    }
    void aLocalPartKeepsLettersNumbersDotsAndDashes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(SetupRules::filterLocalPart(typed), kept);
        // Filtering text that is already filtered must change nothing, so the rule can be applied
        // again to its own result.
        QCOMPARE(SetupRules::filterLocalPart(kept), kept);
    }

    void aSenderIsAddedOnce_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("added"); // empty: nothing
        QTest::newRow("new") << QStringList {} << " Sam@Firm.com\t"
                             << "sam@firm.com";
        QTest::newRow("listed") << QStringList { "sam@firm.com" } << "SAM@firm.com "
                                << "";
        QTest::newRow("listed with capitals only") << QStringList { "Sam@firm.com" } << "sam@firm.com"
                                                   << "sam@firm.com";
        QTest::newRow("blank") << QStringList {} << "  \t"
                               << "";
        QTest::newRow("no form check") << QStringList {} << "anything"
                                       << "anything";
    }
    void aSenderIsAddedOnce()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, draft);
        QFETCH(QString, added);
        // A missing result and an empty string both compare equal to an empty "added" here.
        QCOMPARE(SetupRules::senderToAdd(values, draft).value_or(QString()), added);
    }

    void onlyWebAddressesFromTheServiceOpen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://mail.example.com/settings#fwd" << true;
        QTest::newRow("http") << "http://mail.example.com/" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("mailto") << "mailto:a@b.c" << false;
        // The third slash starts the path, so the host is empty and an https scheme alone is not
        // enough.
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("not an address") << "settings page" << false;
        QTest::newRow("capital scheme") << "HTTPS://mail.example.com" << true;
    }
    void onlyWebAddressesFromTheServiceOpen()
    {
        QFETCH(QString, text);
        QFETCH(bool, opens);
        QCOMPARE(SetupRules::openableAddress(text).has_value(), opens);
        // Does not depend on the row: an absent address gives no result either.
        QVERIFY(!SetupRules::openableAddress(std::nullopt));
    }
};

QTEST_GUILESS_MAIN(TestSetupRules)
#include "test_setup_rules.moc"
