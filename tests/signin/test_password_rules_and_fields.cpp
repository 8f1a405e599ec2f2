/*
 * Checks the parts of a sign-in form separately: password rules, input fields, the Google mark and
 * the wrapping capability line. The password checks are table-driven, and expected results are
 * matched to PasswordRule::all() by position, so reordering the rules also means reordering the
 * table and the index used for the symbol rule. The widgets are never shown; the mark's colours
 * are judged by rendering it into an image and counting pixels within loose hue limits, so exact
 * shades and edges do not matter.
 */
#include "signin/capability.h"
#include "signin/google_mark.h"
#include "signin/password_rule.h"
#include "signin/sign_in_field.h"

#include <QLabel>
#include <QLayout>
#include <QSvgRenderer>
#include <QTest>

using namespace wexa;

namespace {

QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps unpainted pixels transparent, which lets pixelsWhere
    // tell the drawing from its background.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// How many pixels are mostly of one hue.
int pixelsWhere(const QImage& image, const std::function<bool(const QColor&)>& test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Each match adds 1. The alpha limit drops faint anti-aliased edges, whose hue says
        // little.
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() > 128 && test(image.pixelColor(x, y));
    }
    return count;
}

} // namespace

class TestSignInFormParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labelsInOrder()
    {
        QStringList labels;
        for (const PasswordRule& rule : PasswordRule::all())
            labels.append(rule.label);
        QCOMPARE(labels,
            (QStringList { "At least 8 characters", "An uppercase letter", "A lowercase letter", "A number",
                "A symbol" }));
    }

    // QtTest pairs this table with rules() by the _data suffix and runs rules() once per row, so
    // the two must be renamed together.
    void rules_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QList<bool>>("met"); // length, upper, lower, number, symbol

        using M = QList<bool>;
        QTest::newRow("empty") << "" << M { false, false, false, false, false };
        QTest::newRow("seven characters") << "Aa1!aaa" << M { false, true, true, true, true };
        QTest::newRow("eight characters") << "Aa1!aaaa" << M { true, true, true, true, true };
        // Each e and its combining accent form one character, so 16 code points count as 8 and
        // just meet the length rule.
        QTest::newRow("eight characters of sixteen code points")
            << QString("e\u0301").repeated(8) << M { true, false, true, false, false };
        // Four surrogate pairs and three letters take 11 UTF-16 units but make 7 characters, so
        // counting units would wrongly pass the length rule. The pairs must also be read whole to
        // be seen as uppercase.
        QTest::newRow("eight characters of sixteen code units") << QString::fromUcs4(
            U"\U0001D400\U0001D400\U0001D400\U0001D400aaa") << M { false, true, true, false, false };
        QTest::newRow("the plus sign is no symbol") << "Abcdefg1+" << M { true, true, true, true, false };
        QTest::newRow("nor the equals sign") << "Abcdefg1=" << M { true, true, true, true, false };
        QTest::newRow("nor a space") << "Abcdefg1 " << M { true, true, true, true, false };
        QTest::newRow("backslash") << "Abcdefg1\\" << M { true, true, true, true, true };
        QTest::newRow("grave accent") << "Abcdefg1`" << M { true, true, true, true, true };
        QTest::newRow("quotation mark") << "Abcdefg1\"" << M { true, true, true, true, true };
        // The mark joins the exclamation point into one character that is no longer a plain listed
        // symbol.
        QTest::newRow("a symbol with a combining mark")
            << "Abcdefg1!\u0301" << M { true, true, true, true, false };
        QTest::newRow("an Arabic-Indic digit") << "Abcdefg\u0663!" << M { true, true, true, true, true };
        QTest::newRow("a vulgar fraction") << "\u00BD" << M { false, false, false, true, false };
        // This numeral is a letter-like number with the Unicode uppercase property, so it meets
        // two rules at once.
        QTest::newRow("a Roman numeral") << "\u216B" << M { false, true, false, true, false };
        QTest::newRow("letters without case")
            << "\u6F22\u5B57\u6F22\u5B57\u6F22\u5B57\u6F22\u5B57" << M { true, false, false, false, false };
        // Title case is a category of its own, neither upper nor lower.
        QTest::newRow("a title-case letter") << "\u01C5" << M { false, false, false, false, false };
        QTest::newRow("sharp s") << "\u00DF" << M { false, false, true, false, false };
        QTest::newRow("a decomposed capital") << "E\u0301" << M { false, true, false, false, false };
    }

    void rules()
    {
        QFETCH(QString, password);
        QFETCH(QList<bool>, met);
        const QList<PasswordRule>& rules = PasswordRule::all();
        // Checked before the loop because met holds five entries and is indexed by rule.
        QCOMPARE(rules.size(), 5);
        for (int i = 0; i < rules.size(); ++i)
            QVERIFY2(rules.at(i).test(password) == met.at(i), qPrintable(rules.at(i).label));
        // One false entry anywhere must make the combined answer false.
        QCOMPARE(PasswordRule::allMet(password), !met.contains(false));
    }

    void everySymbolCounts()
    {
        const QString symbols = QStringLiteral("^$*.[]{}()?\"!@#%&/\\,><':;|_~`-");
        // Guards the escaped literal against a lost or added character; all 30 are single QChars,
        // so the loop can split the string safely.
        QCOMPARE(symbols.size(), 30);
        const PasswordRule& symbol = PasswordRule::all().at(4);
        for (const QChar character : symbols)
            QVERIFY2(symbol.test(QString(character)), qPrintable(QString(character)));
        for (const char* other : { "+", "=", " ", "a", "1", "\u00A7", "\u2014" })
            QVERIFY2(!symbol.test(QString::fromUtf8(other)), other);
    }

    void fieldsSayWhatTheyHold()
    {
        SignInField email(QStringLiteral("Email"), false);
        SignInField password(QStringLiteral("Password"), true);
        QCOMPARE(password.placeholderText(), QStringLiteral("Password"));
        QCOMPARE(password.accessibleName(), QStringLiteral("Password"));
        QCOMPARE(email.echoMode(), QLineEdit::Normal);
        // Nothing has shown the field or laid it out, so this height must already be set by
        // construction.
        QCOMPARE(password.height(), 44);
        QTest::keyClicks(&password, QStringLiteral("Secret-1"));
        QCOMPARE(password.text(), QStringLiteral("Secret-1"));
        // Only the absence of readable text is checked, since the mask character depends on the
        // style.
        QVERIFY(!password.displayText().contains(QStringLiteral("Secret")));
    }

    void googleMarkFallsBackToABlueG()
    {
        QVERIFY(GoogleMark::sharedImage());
        QCOMPARE(GoogleMark::sharedImage(), GoogleMark::sharedImage());
        GoogleMark mark;
        QCOMPARE(mark.size(), QSize(18, 18));
        const QImage image = drawn(mark);
        // The green limit keeps white and yellow from counting as red.
        QVERIFY(
            pixelsWhere(image, [](const QColor& c) { return c.red() > 180 && c.green() < 120; }) > 5); // red

        GoogleMark letter(nullptr, nullptr);
        QCOMPARE(letter.size(), QSize(18, 18));
        const QImage fallback = drawn(letter);
        // White is excluded by its high red value. The next check allows no red at all, which
        // separates the fallback letter from the coloured mark.
        QVERIFY(pixelsWhere(fallback, [](const QColor& c) { return c.blue() > 180 && c.red() < 140; }) > 5);
        QCOMPARE(pixelsWhere(fallback, [](const QColor& c) { return c.red() > 180 && c.green() < 120; }), 0);
    }

    void capabilityWraps()
    {
        Capability line(
            QStringLiteral("Reads your mail and acts on it \u2014 drafts, files, diaries, chases"));
        line.resize(160, line.heightForWidth(160));
        const QLabel* text = line.findChild<QLabel*>();
        QVERIFY(text && text->wordWrap());
        // Word wrap alone would not prove that the layout passes the label's needs on; a narrower
        // width must really demand more height.
        QVERIFY(line.layout()->heightForWidth(160) > line.layout()->heightForWidth(600));
    }
};

// Creates the application object that widgets need before any test runs. The moc include follows
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSignInFormParts)
#include "test_password_rules_and_fields.moc"
