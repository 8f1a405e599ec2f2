/*
 * Checks that the sizes a text widget reports are the sizes its text really takes. Heights for a
 * width are compared with a static measurement and with the widget's own document after drawing,
 * and the unwrapped size with a document laid out by the test. Because the widget keeps
 * measurements between calls, the cases measure, change the text or width, and measure again. The
 * rest covers which selections survive a new text and how the accessible name follows it.
 */
#include "ui/selectable_text.h"

#include <QApplication>
#include <QTest>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

using namespace wexa;

namespace {

// The third value is the line spacing. As it is not zero, a measurement that leaves it out differs
// from the drawn height once there are several lines.
SelectableText::Style spaced() { return { QFont(QStringLiteral("Sans"), 12), Qt::white, 3 }; }

} // namespace

class TestSelectableText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A changed text lays out as a widget made with it would, and the
    // selection stays only while its characters are still where it was.
    void setTextReplacesTheTextInPlace_data()
    {
        QTest::addColumn<QString>("before");
        // Offsets into the text before the change: a position below the anchor is a backward
        // selection, and equal values are a bare caret.
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("kept");
        const QString hello = QStringLiteral("Hello there");
        const QString longer = QStringLiteral("Hello there, and more words that wrap\nover\n\nseveral lines");
        QTest::newRow("grows past a selection") << hello << 0 << 5 << longer << true;
        // Selects "there" from its end, 11, back to 6. Keeping it includes its direction, as
        // anchor and position are compared separately.
        QTest::newRow("grows past a backward selection") << hello << 11 << 6 << longer << true;
        QTest::newRow("grows past the caret") << hello << 8 << 8 << longer << true;
        QTest::newRow("one line to many, selection across lines")
            << QStringLiteral("a\nb") << 0 << 3 << QStringLiteral("a\nb\nc\nd") << true;
        // The new text has 5 characters, so nothing is left at 6 to 11.
        QTest::newRow("shrinks under the selection") << hello << 6 << 11 << QStringLiteral("Hello") << false;
        // Both texts are 11 long and the offsets stay valid, but the characters at 0 to 5 differ,
        // so the selection is dropped.
        QTest::newRow("other words at the selection")
            << hello << 0 << 5 << QStringLiteral("Howdy there") << false;
        QTest::newRow("emptied") << hello << 0 << 11 << QString() << false;
        // The text gets much shorter, yet "there" is still at 6 to 11, so the selection stays.
        QTest::newRow("shrinks, selection still there")
            << longer << 6 << 11 << QStringLiteral("Hello there") << true;
    }

    void setTextReplacesTheTextInPlace()
    {
        QFETCH(QString, before);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, after);
        QFETCH(bool, kept);
        SelectableText text(before, spaced());
        text.resize(120, 400);
        QTextCursor cursor(text.document());
        cursor.setPosition(anchor);
        // Moves only the position and leaves the anchor, which makes the selection.
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        text.setTextCursor(cursor);
        const QString selected = text.textCursor().selectedText();
        // Measured before the change: nothing of it may stay.
        text.sizeHint();
        text.heightForWidth(120);

        text.setText(after);

        QCOMPARE(text.text(), after);
        // The text the widget reports and the one in its document must both be the new one.
        QCOMPARE(text.toPlainText(), after);
        // A widget that has never held another text gives the size to expect, so anything left
        // over from the old text shows as a difference.
        const SelectableText fresh(after, spaced());
        QCOMPARE(text.sizeHint(), fresh.sizeHint());
        QCOMPARE(text.heightForWidth(120), SelectableText::heightFor(after, spaced(), 120));
        // What is drawn has the new text's height, line spacing included.
        text.document()->setTextWidth(120);
        // The document's height is fractional while widget heights are whole pixels, so it is
        // rounded up before comparing.
        QCOMPARE(int(std::ceil(text.document()->size().height())),
            SelectableText::heightFor(after, spaced(), 120));
        if (kept) {
            QCOMPARE(text.textCursor().anchor(), anchor);
            QCOMPARE(text.textCursor().position(), position);
            QCOMPARE(text.textCursor().selectedText(), selected);
        } else {
            // Only the loss of the selection is required; where the caret ends up is not checked.
            QVERIFY(!text.textCursor().hasSelection());
        }
    }

    // Widths are measured as a fresh document would be, however often they
    // are asked for, and the text is drawn wrapped to the widget's width
    // after a layout resized it a few times.
    void measuringAndResizingKeepTheShownWrapping()
    {
        const QString words = QStringLiteral("Twelve-month renewal of the flat in Sea Point. ").repeated(20);
        SelectableText text(words, spaced());
        text.show();
        // The width 50 is asked first and again after the wider ones, so a kept height returned
        // for the wrong width is caught.
        for (const int width : { 50, 200, 333, 10000, 50 })
            QCOMPARE(text.heightForWidth(width), SelectableText::heightFor(words, spaced(), width));
        text.resize(120, 400);
        text.resize(333, 400);
        // Only the last of the three widths may count: the document must end up wrapped at 200,
        // not at 120 or 333.
        text.resize(200, text.heightForWidth(200));
        // Grabbing renders the widget, so the checks below see the document as it was drawn.
        text.grab();
        QCOMPARE(text.document()->textWidth(), 200.0);
        QCOMPARE(int(std::ceil(text.document()->size().height())),
            SelectableText::heightFor(words, spaced(), 200));
        // Asks for a far wider line after drawing at 200, so the shown wrapping must not leak into
        // a measurement.
        QCOMPARE(text.heightForWidth(10000), SelectableText::heightFor(words, spaced(), 10000));
        QCOMPARE(text.sizeHint(),
            QSize(SelectableText::naturalWidth(words, spaced()),
                SelectableText::heightFor(words, spaced(), SelectableText::naturalWidth(words, spaced()))));
    }

    // The height a layout is told for a width is the height the text is drawn
    // at that width, whenever it is asked: the widget keeps what it measured
    // and wraps the document it shows as it goes.
    void theHeightForAWidthIsTheHeightDrawn_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("when");
        // 47 characters with the space at its end, so the 200 repeats below make the 9,400
        // characters the row names.
        const QString sentence = QStringLiteral("Twelve-month renewal of the flat in Sea Point. ");
        // 400 letters with no space between them give no word boundary to wrap at.
        const QString longWord
            = QStringLiteral("See ") + QString(400, u'w') + QStringLiteral(" for the terms.");
        // The 30 sentences each end their paragraph, and the two further line breaks add two empty
        // paragraphs before the last one.
        const QString paragraphs = (sentence + u'\n').repeated(30) + QStringLiteral("\n\nRegards");
        for (const QString& when :
            { QStringLiteral("before show"), QStringLiteral("after show"), QStringLiteral("after resize") }) {
            QTest::addRow("words, %s", qPrintable(when)) << sentence.repeated(20) << when;
            QTest::addRow("a word wider than the line, %s", qPrintable(when)) << longWord << when;
            QTest::addRow("many paragraphs, %s", qPrintable(when)) << paragraphs << when;
            // Wider than any screen unwrapped: measured only in part.
            QTest::addRow("one line of 9,400 characters, %s", qPrintable(when))
                << sentence.repeated(200) << when;
        }
    }

    void theHeightForAWidthIsTheHeightDrawn()
    {
        QFETCH(QString, words);
        QFETCH(QString, when);
        SelectableText text(words, spaced());
        // The "before show" rows skip this and are first measured with the widget neither resized
        // nor shown.
        if (when != QStringLiteral("before show")) {
            text.resize(300, text.heightForWidth(300));
            text.show();
            QVERIFY(QTest::qWaitForWindowExposed(&text));
        }
        if (when == QStringLiteral("after resize")) {
            text.resize(180, text.heightForWidth(180));
            text.grab();
        }
        // Measures 240 on both sides of 90, so an answer kept for one width must not be given for
        // another.
        for (const int width : { 240, 90, 240, 5000 })
            QCOMPARE(text.heightForWidth(width), SelectableText::heightFor(words, spaced(), width));
        for (const int width : { 90, 240 }) {
            // Takes the height the way a layout would, gives the widget that size and draws it;
            // the document must then fill exactly that height.
            const int height = text.heightForWidth(width);
            text.resize(width, height);
            text.grab();
            QCOMPARE(text.document()->textWidth(), qreal(width));
            QCOMPARE(int(std::ceil(text.document()->size().height())), height);
        }
    }

    // The widget measures its unwrapped size line by line; it must come out
    // as a document lays the text out, whatever the font's leading.
    void theUnwrappedSizeIsTheDocumentsSize_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("lineSpacing");
        const QList<std::pair<const char*, QString>> texts {
            { "one line", QStringLiteral("Please sign the lease.") },
            { "paragraphs, one empty", QStringLiteral("Dear Thandi,\n\nPlease sign.\r\nRegards") },
            { "a line break inside a paragraph", QStringLiteral("Sea Point\u2028Cape Town") },
            { "tabs", QStringLiteral("Rent\tR 12 000\tmonthly") },
            { "other scripts", QStringLiteral("Lease \u6f22\u5b57 \u05e2\u05d1\u05e8\u05d9\u05ea") },
            { "empty", QString() },
        };
        // Six texts in three families with two spacings make 36 rows.
        for (const QString& family :
            { QStringLiteral("Sans"), QStringLiteral("Nimbus Roman"), QStringLiteral("C059") }) {
            for (const auto& [name, words] : texts) {
                for (const qreal spacing : { 0.0, 3.5 })
                    QTest::addRow("%s, %s, spacing %g", name, qPrintable(family), spacing)
                        << words << family << spacing;
            }
        }
    }

    void theUnwrappedSizeIsTheDocumentsSize()
    {
        QFETCH(QString, words);
        QFETCH(QString, family);
        QFETCH(qreal, lineSpacing);
        QFont font(family);
        font.setPixelSize(13);
        const SelectableText::Style style { font, Qt::white, lineSpacing };
        const SelectableText text(words, style);
        // Builds the expected layout with Qt alone. The margin is set to 0 because a document has
        // one by default, which would add to both dimensions.
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setPlainText(words);
        QTextBlockFormat spaced;
        // This type of line height adds the given distance between lines instead of setting the
        // height of the line itself.
        spaced.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
        // With no spacing the block format is left untouched, so the widget is compared with Qt's
        // default layout.
        if (lineSpacing > 0) {
            QTextCursor all(&document);
            all.select(QTextCursor::Document);
            all.mergeBlockFormat(spaced);
        }
        // No text width was set, so lines break only where the text has breaks, and the ideal
        // width is that of the widest one. Both values are rounded up to whole pixels.
        const QSize unwrapped(
            int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
        QCOMPARE(text.sizeHint(), unwrapped);
        QCOMPARE(SelectableText::naturalWidth(words, style), unwrapped.width());
    }

    void theAccessibleNameFollowsTheTextUnlessSet()
    {
        SelectableText own(QStringLiteral("First"), spaced());
        own.setText(QStringLiteral("Second"));
        QCOMPARE(own.accessibleName(), QStringLiteral("Second"));
        own.setText(QString(300, u'x'));
        // The name is cut to 200 characters, while the text itself may be longer.
        QCOMPARE(own.accessibleName(), QString(200, u'x'));

        SelectableText named(QStringLiteral("First"), spaced());
        // A name set from outside wins: later texts must no longer replace it.
        named.setAccessibleName(QStringLiteral("Reply"));
        named.setText(QStringLiteral("Second"));
        QCOMPARE(named.accessibleName(), QStringLiteral("Reply"));
    }
};

QTEST_MAIN(TestSelectableText)
#include "test_selectable_text.moc"
