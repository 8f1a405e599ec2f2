// Outside text written into a log stays on its line.

#include "core/log_text.h"

#include <QSet>
#include <QTest>

#include <initializer_list>

using namespace wexa;

namespace {

// A text of the given UTF-16 units, lone surrogates included.
QString units(std::initializer_list<char16_t> list)
{
    // Built unit by unit, because a lone surrogate has no valid UTF-8 form and would not survive
    // conversion from an ordinary string literal.
    QString text;
    for (const char16_t unit : list)
        text.append(QChar(unit));
    return text;
}

} // namespace

class TestLogText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outsideTextStaysOnOneLine_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");

        QTest::newRow("plain") << "ready"
                               << "ready";
        // The line break comes out as a backslash and an n, so the forged prefix cannot start a
        // line of its own.
        QTest::newRow("forged line") << "x\n[wexa-agent] done"
                                     << "x\\n[wexa-agent] done";
        QTest::newRow("carriage return and tab") << "a\rb\tc"
                                                 << "a\\rb\\tc";
        // QStringLiteral keeps its length, so the text goes on past the null character; a plain
        // char literal would end there.
        QTest::newRow("escape and other controls")
            << QStringLiteral("\u001b[2K\u0000\u0085") << "\\u001b[2K\\u0000\\u0085";
        QTest::newRow("separators and bidi") << "a\u2028b\u2029c\u202ed"
                                             << "a\\u2028b\\u2029c\\u202ed";
        // Doubling keeps a typed backslash and n apart from a real line break, which is logged
        // with a single backslash.
        QTest::newRow("a backslash doubled") << "a\\nb"
                                             << "a\\\\nb";
        QTest::newRow("letters stay") << "\u00e9\u4e2d\U0001F600"
                                      << "\u00e9\u4e2d\U0001F600";
        QTest::newRow("a replacement character stays") << "a\ufffdb"
                                                       << "a\ufffdb";
        QTest::newRow("lone surrogates")
            << units({ u'a', 0xd800, u'b', 0xdc00, u'c' }) << "a\\ud800b\\udc00c";
        // Only high before low makes a pair. In this order each unit stands alone and is escaped
        // by itself.
        QTest::newRow("low before high: two lone ones") << units({ 0xdc00, 0xd800 }) << "\\udc00\\ud800";
        QTest::newRow("invisible format characters")
            << QStringLiteral("a\u200bb\ufeffc\u2060d\u00ade") << "a\\u200bb\\ufeffc\\u2060d\\u00ade";
        // Characters beyond U+FFFF are written once with a capital U and eight digits, not as two
        // surrogate escapes.
        QTest::newRow("tag characters") << QStringLiteral("\U000E0041\U000E007F") << "\\U000e0041\\U000e007f";
    }

    void outsideTextStaysOnOneLine()
    {
        QFETCH(QString, message);
        QFETCH(QString, logged);
        QCOMPARE(LogText::escaped(message), logged);
    }

    // Two texts that differ are logged differently, whatever they hold.
    void differentTextsLogDifferently()
    {
        const QStringList texts { units({ 0xd800 }), units({ 0xdc00 }), QStringLiteral("\ufffd"),
            QStringLiteral("\U00010000"), units({ 0xdc00, 0xd800 }), QStringLiteral("\\ud800"),
            QStringLiteral("\\U00010000"), QStringLiteral("\U000E0041"), QStringLiteral("\\U000e0041"),
            QString(), QStringLiteral("\u200b"), QStringLiteral("\\u200b") };
        QSet<QString> logged;
        for (const QString& text : texts)
            logged.insert(LogText::escaped(text));
        // The set merges equal results, so a smaller size means that two texts were logged alike.
        QCOMPARE(logged.size(), texts.size());
    }
};

QTEST_GUILESS_MAIN(TestLogText)
#include "test_log_text.moc"
