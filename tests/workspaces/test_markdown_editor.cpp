// The source editor's formatting operations, worked out as (text, selection)
// → (text, selection), and applied in the editor as one undoable step each.

#include "ui/icon_button.h"
#include "workspaces/editor_pane.h"
#include "workspaces/markdown_editor.h"
#include "workspaces/markdown_edits.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace wexa;

// QTest columns hold their values as QVariant, so addColumn and QFETCH need this type registered.
// It stands outside every namespace, where the macro must be, and ahead of the table that has a
// TextRange column.
Q_DECLARE_METATYPE(wexa::TextRange)

namespace {

// "|" marks the caret, "[" and "]" a selection, in the texts of the tables.
struct Marked {
    QString text;
    TextRange selection;
};

// Turns a marked text into the plain text and its range. A "|" is looked for first and wins over
// brackets, so a text with a literal "|" can't be given here. Without a caret the text must hold a
// "[" and a later "]". Only the first of each is taken out.
Marked parse(const QString& marked)
{
    QString text = marked;
    const qsizetype caret = text.indexOf(u'|');
    if (caret >= 0) {
        text.remove(caret, 1);
        return { text, { int(caret), 0 } };
    }
    const qsizetype open = text.indexOf(u'[');
    text.remove(open, 1);
    // Searched after "[" is gone, so the index already fits the plain text: in "a [word] b" the
    // "[" was at 2, "]" is now at 6, and the range is { 2, 4 }.
    const qsizetype close = text.indexOf(u']');
    text.remove(close, 1);
    return { text, { int(open), int(close - open) } };
}

QString mark(const QString& text, TextRange selection)
{
    QString marked = text;
    if (selection.length == 0)
        return marked.insert(selection.start, u'|');
    // The end goes in first. Putting "[" in first would shift the end by one.
    marked.insert(selection.end(), u']');
    return marked.insert(selection.start, u'[');
}

} // namespace

class TestMarkdownEditor : public QObject {
    Q_OBJECT

    static void cases()
    {
        // The column names must be the ones check() fetches; QFETCH finds them by name at run
        // time.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
    }

    // Runs the current row through an operation that only computes an edit; the edit is then
    // applied to the plain text and marked again. QFETCH works in a helper because the current row
    // belongs to the running test. A failing QCOMPARE returns from this helper only, so it has to
    // stay the last step.
    static void check(const std::function<TextEdit(const QString&, TextRange)>& operation)
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        const Marked given = parse(before);
        const TextEdit edit = operation(given.text, given.selection);
        QCOMPARE(mark(edit.applied(given.text), edit.selection), after);
    }

private Q_SLOTS:
    void bold_data()
    {
        cases();
        // With nothing to wrap, the placeholder goes between the markers and is selected, so that
        // typing replaces it.
        QTest::newRow("nothing selected") << "a | b"
                                          << "a **[text]** b";
        QTest::newRow("a word") << "a [word] b"
                                << "a [**word**] b";
        // Markers within the selection count as text, so a second pair is added. Only markers
        // touching the selection from outside are taken away, as in the next row.
        QTest::newRow("again: the markers are inside") << "a [**word**] b"
                                                       << "a [****word****] b";
        QTest::newRow("markers right outside") << "a **[word]** b"
                                               << "a [word] b";
        // Here the markers go as in the row above, but the selection is empty, so the placeholder
        // takes their place.
        QTest::newRow("between empty markers") << "a **|** b"
                                               << "a [text] b";
        // A marker on one side is not a pair. There is nothing before index 0 to look at, so the
        // text is wrapped and the "**" behind it stays.
        QTest::newRow("at the very start") << "[ab]** c"
                                           << "[**ab**]** c";
        QTest::newRow("at the very end") << "**c [ab]"
                                         << "**c [**ab**]";
    }
    void bold()
    {
        check([](const QString& text, TextRange at) {
            // With std::nullopt as the fourth argument the rows expect the same marker on both
            // sides.
            return MarkdownEdits::wrap(text, at, QStringLiteral("**"), std::nullopt, QStringLiteral("text"));
        });
    }

    void italic_data()
    {
        cases();
        // One "*" touches the selection on either side, and that is enough to count as a pair:
        // half of each "**" goes and a single "*" is left.
        QTest::newRow("inside bold markers") << "a **[word]** b"
                                             << "a *[word]* b";
        QTest::newRow("plain") << "[w]"
                               << "[*w*]";
    }
    void italic()
    {
        check([](const QString& text, TextRange at) {
            return MarkdownEdits::wrap(text, at, QStringLiteral("*"), std::nullopt, QStringLiteral("text"));
        });
    }

    void bullets_data()
    {
        cases();
        // The edit takes in the whole line around the caret, and the selection afterwards covers
        // it with its line feed.
        QTest::newRow("caret in a line") << "one\ntw|o\nthree"
                                         << "one\n[- two\n]three";
        QTest::newRow("last line has no feed") << "one\ntw|o"
                                               << "one\n[- two]";
        // The prefix is taken away only when no line with text lacks it. One line without it is
        // enough for it to be added throughout, even where it already stands.
        QTest::newRow("some have it: all get it") << "[- a\nb]"
                                                  << "[- - a\n- b]";
        // The blank line neither counts as lacking the prefix nor gets one. The selection grows
        // over the feed that ends the last line.
        QTest::newRow("all have it: it goes") << "[- a\n\n- b]\n"
                                              << "[a\n\nb\n]";
        QTest::newRow("blank lines only") << "[  \n\t]"
                                          << "[  \n\t]";
        // The selection ends where the line of "b" begins, without a character of it, so that line
        // is left alone.
        QTest::newRow("a selection ending after a feed") << "[a\n]b"
                                                         << "[- a\n]b";
    }
    void bullets()
    {
        check([](const QString& text, TextRange at) {
            return MarkdownEdits::linePrefix(text, at, QStringLiteral("- "), false);
        });
    }

    void numbered_data()
    {
        cases();
        // The number is the line's place in the selection. The blank line gets no prefix but uses
        // up 2, so "c" becomes 3.
        QTest::newRow("a blank line in the middle") << "[a\n\nc]"
                                                    << "[1. a\n\n3. c]";
        // Only the literal "1. " counts as already there. The second line starts with "2. ", so
        // both get a number in front.
        QTest::newRow("1. and 2. number again") << "[1. a\n2. b]"
                                                << "[1. 1. a\n2. 2. b]";
        QTest::newRow("a single 1. line loses it") << "1. |a"
                                                   << "[a]";
    }
    void numbered()
    {
        check([](const QString& text, TextRange at) {
            return MarkdownEdits::linePrefix(text, at, QStringLiteral("1. "), true);
        });
    }

    void link_data()
    {
        cases();
        QTest::newRow("a word") << "see [site] now"
                                << "see [site]([https://]) now";
        QTest::newRow("nothing selected") << "see | now"
                                          << "see [text]([https://]) now";
    }
    void link()
    {
        check([](const QString& text, TextRange at) { return MarkdownEdits::link(text, at); });
    }

    void insert_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("after");
        QTest::newRow("image") << "a [old] b" << MarkdownEdits::kImage << "https://"
                               << "a ![alt]([https://]) b";
        QTest::newRow("code block") << "a|" << MarkdownEdits::kCodeBlock << "code"
                                    << "a\n```\n[code]\n```\n";
        // The "|" signs in the result are table text, which works because only "before" goes
        // through parse. "Column" occurs twice in the template and the first one is selected.
        QTest::newRow("table") << "|" << MarkdownEdits::kTable << "Column"
                               << "\n| [Column] | Column |\n| --- | --- |\n| Value | Value |\n";
        // With no text to select, the caret lands behind what was inserted: "x" at 2 is replaced
        // by five characters, so it stands at 7.
        QTest::newRow("rule") << "a [x] b" << MarkdownEdits::kRule << ""
                              << "a \n---\n| b";
    }
    void insert()
    {
        QFETCH(QString, before);
        QFETCH(QString, templateText);
        QFETCH(QString, select);
        QFETCH(QString, after);
        const Marked given = parse(before);
        const TextEdit edit = MarkdownEdits::insert(
            given.selection, templateText, select.isEmpty() ? std::nullopt : std::optional<QString>(select));
        QCOMPARE(mark(edit.applied(given.text), edit.selection), after);
        // Counted out: a feed, three backticks, a feed, "code", a feed, three backticks and a feed
        // make 14. The rule is three dashes between two feeds, 5.
        QCOMPARE(MarkdownEdits::kCodeBlock.size(), 14);
        QCOMPARE(MarkdownEdits::kRule.size(), 5);
    }

    void everyToolIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("tool");
        // These strings are the keys for pane.tool(), shortcut and double space included. A new
        // tool needs a row here and a higher count in the test below.
        for (const QString tool :
            { "Bold  Ctrl+B", "Italic  Ctrl+I", "Strikethrough", "Heading", "Subheading", "Bullets",
                "Numbered", "Quote", "Link  Ctrl+K", "Image", "Code", "Code block", "Table", "Divider" })
            QTest::newRow(qPrintable(tool)) << tool;
    }
    void everyToolIsOneUndoStep()
    {
        QFETCH(QString, tool);
        EditorPane pane;
        MarkdownEditor* editor = pane.editor();
        const QString before = QStringLiteral("# Plan\n\nsome words here\nand more");
        editor->setText(before);
        // Selects "words": the heading and its two feeds take 0 to 7, and "some " takes 8 to 12.
        editor->select({ 13, 5 });
        QCOMPARE(pane.tools().size(), 14);
        IconButton* button = pane.tool(tool);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(editor->text() != before);
        // A single undo must bring back everything. A tool that made its edit in two steps would
        // stop halfway here.
        editor->undo();
        QCOMPARE(editor->text(), before);
        editor->redo();
        QVERIFY(editor->text() != before);
    }

    // The editor shows no-break spaces as spaces and every line break as a
    // line feed; a text nobody changed still comes back exactly as given,
    // and an edit changes only what it inserts.
    void anUntouchedTextComesBackAsGiven_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("typedAtEnd");
        QTest::newRow("no-break space")
            << QStringLiteral("Fee:\u00a0100\u00a0€") << QStringLiteral("Fee:\u00a0100\u00a0€!");
        QTest::newRow("CRLF") << QStringLiteral("# Plan\r\n\r\nText")
                              << QStringLiteral("# Plan\r\n\r\nText!");
        QTest::newRow("CR") << QStringLiteral("one\rtwo") << QStringLiteral("one\rtwo!");
        QTest::newRow("line separator") << QStringLiteral("one\u2028two") << QStringLiteral("one\u2028two!");
        QTest::newRow("paragraph separator")
            << QStringLiteral("one\u2029two") << QStringLiteral("one\u2029two!");
    }
    void anUntouchedTextComesBackAsGiven()
    {
        QFETCH(QString, given);
        QFETCH(QString, typedAtEnd);
        MarkdownEditor editor;
        editor.setText(given);
        QCOMPARE(editor.text(), given);
        // The same text given again is no change.
        editor.select({ 2, 0 });
        editor.setText(given);
        QCOMPARE(editor.selection(), (TextRange { 2, 0 }));

        // The end is counted in the shown text, which can be shorter than the given one: "#
        // Plan\r\n\r\nText" has 14 characters but shows 12.
        editor.select({ int(editor.toPlainText().size()), 0 });
        editor.insert(QStringLiteral("!"), std::nullopt);
        QCOMPARE(editor.text(), typedAtEnd);
        editor.undo();
        QCOMPARE(editor.text(), given);
    }

    // A tool puts in or takes out its markers, or replaces the selection,
    // and nothing else changes: no-break spaces, line separators, CR and
    // CRLF line breaks in and around what it edits stay as they were.
    void theToolbarChangesOnlyWhatItEdits_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("given");
        QTest::addColumn<TextRange>("selection"); // in the editor's characters
        QTest::addColumn<QString>("expected");
        const QString fee = QStringLiteral("Fee:\u00a0100");
        const QString bold = QStringLiteral("Bold  Ctrl+B");
        QTest::newRow("bold, a no-break space") << bold << fee << TextRange { 0, 8 } << "**" + fee + "**";
        // The given text has 8 characters, but the CRLF shows as one, so 7 selects it all.
        QTest::newRow("bold, a CRLF")
            << bold << QStringLiteral("one\r\ntwo") << TextRange { 0, 7 } << QStringLiteral("**one\r\ntwo**");
        QTest::newRow("bold taken out") << bold << "**" + fee + "**" << TextRange { 2, 8 } << fee;
        QTest::newRow("italic, a line separator and a CR")
            << QStringLiteral("Italic  Ctrl+I") << QStringLiteral("a\u2028b\rc") << TextRange { 0, 5 }
            << QStringLiteral("*a\u2028b\rc*");
        QTest::newRow("code, a no-break space") << QStringLiteral("Code") << QStringLiteral("a\u00a0b\r\n")
                                                << TextRange { 0, 3 } << QStringLiteral("`a\u00a0b`\r\n");
        QTest::newRow("link, a no-break space")
            << QStringLiteral("Link  Ctrl+K") << fee << TextRange { 0, 8 } << "[" + fee + "](https://)";
        QTest::newRow("bullets, a line separator")
            << QStringLiteral("Bullets") << QStringLiteral("one\u2028two") << TextRange { 0, 7 }
            << QStringLiteral("- one\u2028- two");
        QTest::newRow("bullets taken out, CRLF") << QStringLiteral("Bullets") << QStringLiteral("- a\r\n- b")
                                                 << TextRange { 0, 7 } << QStringLiteral("a\r\nb");
        // The shown text is 8 long with its last feed. The empty line after that feed gets no ">
        // ".
        QTest::newRow("quote, CRLF lines") << QStringLiteral("Quote") << QStringLiteral("one\r\ntwo\r\n")
                                           << TextRange { 0, 8 } << QStringLiteral("> one\r\n> two\r\n");
        QTest::newRow("numbered, CR and paragraph separator")
            << QStringLiteral("Numbered") << QStringLiteral("a\rb\u2029c") << TextRange { 0, 5 }
            << QStringLiteral("1. a\r2. b\u20293. c");
        QTest::newRow("heading, the middle of CRLF lines")
            << QStringLiteral("Heading") << QStringLiteral("one\r\ntwo\r\nthree") << TextRange { 5, 0 }
            << QStringLiteral("one\r\n## two\r\nthree");
        // The inserted feeds stay plain even in a CRLF text, and the CRLF after the caret is not
        // split.
        QTest::newRow("divider before a CRLF") << QStringLiteral("Divider") << QStringLiteral("one\r\ntwo")
                                               << TextRange { 3, 0 } << QStringLiteral("one\n---\n\r\ntwo");
    }
    void theToolbarChangesOnlyWhatItEdits()
    {
        QFETCH(QString, tool);
        QFETCH(QString, given);
        QFETCH(TextRange, selection);
        QFETCH(QString, expected);
        EditorPane pane;
        MarkdownEditor* editor = pane.editor();
        editor->setText(given);
        editor->select(selection);
        QTest::mouseClick(pane.tool(tool), Qt::LeftButton);
        QCOMPARE(editor->text(), expected);
        editor->undo();
        QCOMPARE(editor->text(), given);
        editor->redo();
        QCOMPARE(editor->text(), expected);
    }

    // The toolbar's last word shows whole or not at all, at the pane's width
    // in the room's first split of the first window and of the smallest.
    void theToolbarNeverCutsItsLabel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("roomy");
        // At a width that isn't roomy the label may be shown or hidden; only a shown label is
        // measured.
        QTest::newRow("first window") << 505 << false;
        QTest::newRow("smallest window") << 345 << false;
        QTest::newRow("wide") << 700 << true;
    }
    void theToolbarNeverCutsItsLabel()
    {
        QFETCH(int, width);
        QFETCH(bool, roomy);
        // Laid out by the room, as a child, never a window of its own size.
        QWidget room;
        room.resize(width, 400);
        // The room owns the pane and deletes it when it goes out of scope.
        auto* pane = new EditorPane(&room);
        pane->setGeometry(0, 0, width, 400);
        room.show();
        QVERIFY(QTest::qWaitForWindowExposed(&room));
        QLabel* label = pane->modeLabel();
        QCOMPARE(label->text(), QStringLiteral("Markdown"));
        if (roomy)
            QVERIFY(label->isVisible());
        if (label->isVisible()) {
            QVERIFY(label->width() >= label->sizeHint().width());
            QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
            // right() is the last column the button still covers, so the label must start strictly
            // beyond it.
            QVERIFY(label->geometry().left() > pane->tools().last()->geometry().right());
        }
    }

    void theRoomsTextKeepsTheCaret_data()
    {
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("after");
        QTest::newRow("stays") << 3 << "abcdefgh" << 3;
        QTest::newRow("shorter text: the end") << 7 << "abc" << 3;
        // The new text has 7 characters but shows 5. A caret limited by the given length would
        // stay at 7, past the shown end.
        QTest::newRow("CRLF breaks: the end the editor shows") << 7 << "a\r\nb\r\nc" << 5;
    }
    void theRoomsTextKeepsTheCaret()
    {
        QFETCH(int, caret);
        QFETCH(QString, text);
        QFETCH(int, after);
        MarkdownEditor editor;
        editor.setText(QStringLiteral("12345678"));
        // One character is selected, to show that the new text leaves a bare caret at the
        // selection's start, not its end.
        editor.select({ caret, 1 });
        editor.setText(text);
        QCOMPARE(editor.selection(), (TextRange { after, 0 }));
    }
};

int main(int argc, char* argv[])
{
    // Widgets need a QApplication, so it is made before the tests run. qExec gives back the number
    // of failures, which makes the exit code 0 only on success.
    QApplication app(argc, argv);
    TestMarkdownEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_markdown_editor.moc"
