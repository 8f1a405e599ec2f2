// The three plain-text editors of a text the service keeps (a draft's body,
// a document's Markdown source, a signature's HTML) change only what the user
// typed, pasted or deleted: the characters the editor shows in its own form
// (a no-break space, line and paragraph separators, CR and CRLF line breaks)
// stay as they came everywhere else. A line break typed or pasted in is a
// line feed; only an undo brings back exactly what an edit took.

#include "manual_clock.h"
#include "recording_file_chooser.h"

#include "client/wexa_draft.h"
#include "outbox/draft_card.h"
#include "setup/signature_section.h"
#include "ui/ghost_button.h"
#include "workspaces/markdown_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QMap>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <memory>

using namespace wexa;

namespace {

enum class Editor { draftBody, markdownSource, signatureHtml };
enum class Action { type, paste, erase };

// An editor on screen holding a text, and what it would save.
struct Shown {
    // Owns the editor as well, directly or through its parents. Both the pointer and the function
    // below reach into this widget, so neither may be used once it is gone.
    std::unique_ptr<QWidget> owner;
    QPlainTextEdit* editor = nullptr;
    // Reads the text through the class under test. QPlainTextEdit::toPlainText() would not do: it
    // turns a no-break space into a space and both Unicode separators into line feeds.
    std::function<QString()> saved;
};

// Builds the editor of the given kind, loads the text through its owner's own setter and shows it.
// The matching getter becomes saved(), so a test covers the whole way in and out.
Shown show(Editor kind, const QString& text)
{
    Shown shown;
    switch (kind) {
    case Editor::draftBody: {
        // The card is given the chooser and the clock, so they are declared before it and
        // destroyed after it. Being a member, it is also destroyed before the QWidget base deletes
        // its children, and so leaves the parent's list in time and is not deleted twice.
        struct Card : QWidget {
            test::RecordingFileChooser chooser;
            test::ManualClock clock;
            DraftCard card { chooser, clock, this };
        };
        auto* card = new Card;
        WexaDraft draft;
        draft.id = QStringLiteral("d1");
        draft.to = QStringLiteral("ada@example.com");
        draft.body = text;
        draft.createdAt = QStringLiteral("2025-03-04T09:15:00Z");
        card->card.setDraft(draft);
        card->card.setOpen(true);
        card->card.resize(700, 500);
        shown.owner.reset(card);
        shown.editor = card->card.bodyEditor();
        shown.saved = [card] { return card->card.draft().body; };
        break;
    }
    case Editor::markdownSource: {
        auto* editor = new MarkdownEditor;
        editor->setText(text);
        shown.owner.reset(editor);
        shown.editor = editor;
        shown.saved = [editor] { return editor->text(); };
        break;
    }
    case Editor::signatureHtml: {
        auto* section = new SignatureSection(nullptr);
        section->setSignature(text);
        section->switchButton()->click();
        shown.owner.reset(section);
        shown.editor = section->sourceEditor();
        shown.saved = [section] { return section->signature(); };
        break;
    }
    }
    shown.owner->show();
    return shown;
}

struct Case {
    const char* name;
    QString given;
    Action action;
    // A CRLF pair counts as one: "one\r\ntwo\r\n" has ten characters in the string but eight in
    // the editor, so its end is position 8.
    int position; // in the editor's characters
    // Zero for typing and pasting, which then act at a plain caret.
    int length; // of the deletion
    QString expected;
};

// Holds a no-break space, so a paste also shows that such a character survives when it comes from
// the clipboard.
const QString kPasted = QStringLiteral("a\u00a0b");

// Each text gets the same five edits: typing at the start, after the special character and at the
// end, pasting after it, and deleting three characters across it. The deletion takes a neighbour
// on either side: positions 3 to 5 of the first text are the colon, the no-break space and the 1,
// which leaves "Fee00".
QList<Case> cases()
{
    const QString nbsp = QStringLiteral("Fee:\u00a0100");
    const QString line = QStringLiteral("Fee:\u2028next");
    const QString paragraph = QStringLiteral("one\u2029two");
    const QString crlf = QStringLiteral("one\r\ntwo\r\n");
    const QString cr = QStringLiteral("one\rtwo\r");
    // One CR among line feeds: the text has no single style of line break, so the CR must be kept
    // at its own place and not as a setting for the whole text.
    const QString loneCr = QStringLiteral("one\ntwo\rthree\n");
    return {
        { "no-break space, typed at the start", nbsp, Action::type, 0, 0, QStringLiteral("xFee:\u00a0100") },
        { "no-break space, typed after it", nbsp, Action::type, 5, 0, QStringLiteral("Fee:\u00a0x100") },
        { "no-break space, typed at the end", nbsp, Action::type, 8, 0, QStringLiteral("Fee:\u00a0100x") },
        { "no-break space, pasted after it", nbsp, Action::paste, 5, 0,
            QStringLiteral("Fee:\u00a0a\u00a0b100") },
        { "no-break space, deleted across", nbsp, Action::erase, 3, 3, QStringLiteral("Fee00") },

        { "line separator, typed at the start", line, Action::type, 0, 0, QStringLiteral("xFee:\u2028next") },
        { "line separator, typed after it", line, Action::type, 5, 0, QStringLiteral("Fee:\u2028xnext") },
        { "line separator, typed at the end", line, Action::type, 9, 0, QStringLiteral("Fee:\u2028nextx") },
        { "line separator, pasted after it", line, Action::paste, 5, 0,
            QStringLiteral("Fee:\u2028a\u00a0bnext") },
        { "line separator, deleted across", line, Action::erase, 3, 3, QStringLiteral("Feeext") },

        { "paragraph separator, typed at the start", paragraph, Action::type, 0, 0,
            QStringLiteral("xone\u2029two") },
        { "paragraph separator, typed after it", paragraph, Action::type, 4, 0,
            QStringLiteral("one\u2029xtwo") },
        { "paragraph separator, typed at the end", paragraph, Action::type, 7, 0,
            QStringLiteral("one\u2029twox") },
        { "paragraph separator, pasted after it", paragraph, Action::paste, 4, 0,
            QStringLiteral("one\u2029a\u00a0btwo") },
        { "paragraph separator, deleted across", paragraph, Action::erase, 2, 3, QStringLiteral("onwo") },

        { "CRLF, typed at the start", crlf, Action::type, 0, 0, QStringLiteral("xone\r\ntwo\r\n") },
        { "CRLF, typed after one", crlf, Action::type, 4, 0, QStringLiteral("one\r\nxtwo\r\n") },
        { "CRLF, typed at the end", crlf, Action::type, 8, 0, QStringLiteral("one\r\ntwo\r\nx") },
        { "CRLF, pasted after one", crlf, Action::paste, 4, 0, QStringLiteral("one\r\na\u00a0btwo\r\n") },
        { "CRLF, deleted across one", crlf, Action::erase, 2, 3, QStringLiteral("onwo\r\n") },

        { "CR, typed at the start", cr, Action::type, 0, 0, QStringLiteral("xone\rtwo\r") },
        { "CR, typed after one", cr, Action::type, 4, 0, QStringLiteral("one\rxtwo\r") },
        { "CR, typed at the end", cr, Action::type, 8, 0, QStringLiteral("one\rtwo\rx") },
        { "CR, pasted after one", cr, Action::paste, 4, 0, QStringLiteral("one\ra\u00a0btwo\r") },
        { "CR, deleted across one", cr, Action::erase, 2, 3, QStringLiteral("onwo\r") },

        { "lone CR, typed at the start", loneCr, Action::type, 0, 0, QStringLiteral("xone\ntwo\rthree\n") },
        { "lone CR, typed after it", loneCr, Action::type, 8, 0, QStringLiteral("one\ntwo\rxthree\n") },
        { "lone CR, typed at the end", loneCr, Action::type, 14, 0, QStringLiteral("one\ntwo\rthree\nx") },
        { "lone CR, pasted after it", loneCr, Action::paste, 8, 0,
            QStringLiteral("one\ntwo\ra\u00a0bthree\n") },
        { "lone CR, deleted across it", loneCr, Action::erase, 6, 3, QStringLiteral("one\ntwhree\n") },
    };
}

// One thing a user does: puts the caret or the selection on from..to (in
// the editor's characters), then acts.
enum class Act { type, enter, shiftEnter, paste, backspace, del, cut, undo, redo };
// The selection is anchored at from and the caret ends at to, so from may be the larger one. Equal
// values give a caret without a selection.
struct Step {
    Act act;
    int from = 0;
    int to = 0;
    QString text; // typed or pasted
};

// A text with every character outside printable ASCII as an escape.
QString visible(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            shown += c;
        else
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return shown;
}

QString describe(const QList<Step>& steps)
{
    // Indexed by the value of Act, so the names must stay in the order of its enumerators.
    static const char* const names[]
        = { "type", "Enter", "Shift+Enter", "paste", "Backspace", "Delete", "cut", "undo", "redo" };
    QStringList described;
    for (const Step& step : steps)
        described << QStringLiteral("%1..%2 %3 \"%4\"")
                         .arg(step.from)
                         .arg(step.to)
                         .arg(names[int(step.act)], visible(step.text));
    return described.join(QStringLiteral("; "));
}

void perform(QPlainTextEdit* editor, const Step& step)
{
    // textCursor() returns a copy; moving it has no effect on the editor until it is set back
    // below.
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(step.from);
    cursor.setPosition(step.to, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    switch (step.act) {
    case Act::type:
        QTest::keyClicks(editor, step.text);
        break;
    case Act::enter:
        QTest::keyClick(editor, Qt::Key_Return);
        break;
    case Act::shiftEnter:
        // Qt puts in a line separator for Shift+Return and a new paragraph for Return. The saved
        // text must have a line feed for both.
        QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
        break;
    case Act::paste:
        QApplication::clipboard()->setText(step.text);
        editor->paste();
        break;
    case Act::backspace:
        QTest::keyClick(editor, Qt::Key_Backspace);
        break;
    case Act::del:
        QTest::keyClick(editor, Qt::Key_Delete);
        break;
    case Act::cut:
        editor->cut();
        break;
    case Act::undo:
        // Undo goes through the editor's key handling here, while anEditChangesOnlyWhatItTouched()
        // calls undo() directly.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        break;
    case Act::redo:
        editor->redo();
        break;
    }
}

// Judges single characters; that a CR and the line feed after it form one break is settled in
// units().
bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The text as a plain string the user edits: one entry for each character
// the editor shows (a CRLF pair is one line break). A break typed or pasted
// is a line feed; an undo or redo goes back to the text as it was when the
// editor last had as many steps to undo.
class Model {
public:
    explicit Model(const QString& loaded)
        : m_units(units(loaded, false))
    {
        // A freshly loaded document has nothing to undo, so count 0 stands for the text as it was
        // loaded.
        m_kept.insert(0, m_units);
    }

    QString text() const { return m_units.join(QString()); }
    // Counted in the editor's characters, so it is also the last valid caret position.
    int size() const { return int(m_units.size()); }

    // passed: the editor's undo count after each change of its document
    // that the step made, in order, with whether the text had changed yet.
    void apply(const Step& step, const QTextDocument& document, const QList<std::pair<int, bool>>& passed)
    {
        // Read after the editor has acted, so apply() must follow the editor's own step.
        const int steps = document.availableUndoSteps();
        if (step.act == Act::undo || step.act == Act::redo) {
            // With nothing to undo or redo the count stays the same, and the lookup gives back the
            // current text.
            m_units = m_kept.value(steps);
            return;
        }
        // A new edit discards what could be redone, so texts kept under higher counts can't be
        // reached any more. A step that changed nothing, such as Backspace at the start, leaves
        // redo available, and they must stay. The entry for 0 is never above the count, so the map
        // doesn't run empty.
        if (!document.isRedoAvailable())
            while (m_kept.lastKey() > steps)
                m_kept.remove(m_kept.lastKey());
        // One keystroke may make more than one undo step: the editor sets
        // a format (an undo to it gives the text as it was), then edits.
        for (const auto& [count, textChanged] : passed) {
            // Say the editor stood at 2 undo steps, set a format (3) and then edited (4). The old
            // text is kept under 3 here, and the new one under 4 at the end.
            if (count != steps && !textChanged)
                m_kept.insert(count, m_units);
        }
        const int from = std::min(step.from, step.to);
        const int to = std::max(step.from, step.to);
        switch (step.act) {
        case Act::type:
        case Act::paste:
            replace(from, to, step.text);
            break;
        case Act::enter:
        case Act::shiftEnter:
            replace(from, to, QStringLiteral("\n"));
            break;
        // A selection is deleted by itself, without the character before it. A caret takes one
        // whole entry, so a CRLF goes in one keystroke, and at position 0 nothing happens.
        case Act::backspace:
            if (from != to)
                replace(from, to, {});
            else if (from > 0)
                replace(from - 1, from, {});
            break;
        // The mirror of Backspace: a bare caret takes the entry after it, and at the end of the
        // text nothing happens.
        case Act::del:
            if (from != to)
                replace(from, to, {});
            else if (from < size())
                replace(from, from + 1, {});
            break;
        case Act::cut:
            // Without a selection the range is empty and the text stays as it is.
            replace(from, to, {});
            break;
        case Act::undo:
        case Act::redo:
            break;
        }
        // Typing that the editor merges into its last undo step leaves the count as it was. The
        // newer text then replaces the one kept there, and an undo goes back past the whole run.
        m_kept.insert(steps, m_units);
    }

private:
    // Splits a text into the editor's characters. Loaded text keeps its breaks as they are, while
    // in typed or pasted text each becomes a line feed: "1\r\n2\r3" gives 1, \r\n, 2, \r, 3 when
    // loaded and 1, \n, 2, \n, 3 when pasted.
    static QStringList units(const QString& text, bool typed)
    {
        QStringList units;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool pair = text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
            if (typed && isBreak(text.at(i)))
                units << QStringLiteral("\n");
            else
                units << text.mid(i, pair ? 2 : 1);
            // Steps over the line feed of a pair, which would otherwise count as a second break.
            i += pair ? 1 : 0;
        }
        return units;
    }

    // Takes out the entries from..to, without to, and puts the new ones in their place. In
    // "one\r\ntwo", replacing 2..4 with "x" removes the e and the CRLF and gives "onxtwo".
    void replace(int from, int to, const QString& typed)
    {
        m_units.remove(from, to - from);
        const QStringList put = units(typed, true);
        for (qsizetype i = 0; i < put.size(); ++i)
            m_units.insert(from + i, put.at(i));
    }

    // Kept as separate entries because the joined text can hide a boundary: deleting the a from
    // "\ra\n" leaves a CR and a line feed side by side, still two breaks in the editor, though the
    // string now reads like one CRLF.
    QStringList m_units;
    // The text at each undo count, by which an undo or redo finds its result.
    QMap<int, QStringList> m_kept;
};

} // namespace

// QFETCH and addColumn need these types known to the meta-type system. The macro has to stand at
// global scope, so it comes after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Editor)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(QList<Step>)

class TestVerbatimText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anEditChangesOnlyWhatItTouched_data()
    {
        QTest::addColumn<Editor>("kind");
        QTest::addColumn<QString>("given");
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        // Three editors times thirty cases make ninety rows, each named after both.
        for (const auto& [kind, editor] : editors()) {
            for (const Case& c : cases()) {
                QTest::addRow("%s: %s", editor, c.name)
                    << kind << c.given << c.action << c.position << c.length << c.expected;
            }
        }
    }
    void anEditChangesOnlyWhatItTouched()
    {
        QFETCH(Editor, kind);
        QFETCH(QString, given);
        QFETCH(Action, action);
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(QString, expected);
        Shown shown = show(kind, given);
        // Loading alone must not change the text; otherwise a failure further down could not be
        // put down to the edit.
        QCOMPARE(shown.saved(), given);
        QTextCursor cursor = shown.editor->textCursor();
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        shown.editor->setTextCursor(cursor);
        switch (action) {
        case Action::type:
            QTest::keyClicks(shown.editor, QStringLiteral("x"));
            break;
        case Action::paste:
            QApplication::clipboard()->setText(kPasted);
            shown.editor->paste();
            break;
        case Action::erase:
            // The erase rows select three characters, so one Backspace removes them together.
            QTest::keyClick(shown.editor, Qt::Key_Backspace);
            break;
        }
        QCOMPARE(shown.saved(), expected);
        // Undone, the text is the one given again.
        shown.editor->undo();
        QCOMPARE(shown.saved(), given);
    }

    // The editor's document makes the same separator of every line break,
    // whatever it was: which one the text holds follows what the user did.
    void aLineBreakIsTheOneTheUserPutThere_data()
    {
        QTest::addColumn<Editor>("kind");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("expected");
        const QString crs(40, u'\r');
        const QList<Step> fortyDeletions(40, Step { Act::del, 0, 0, {} });
        // One undo for the span and one for each of the forty CRs. Should the editor merge
        // deletions into fewer steps, the undos left over find nothing to do.
        const QList<Step> allUndone(41, Step { Act::undo, 0, 0, {} });
        // What the editor shows can't decide these rows. Pasting a line feed over a CR looks the
        // same in the document before and after, yet the saved text must change. A CRLF erased and
        // pasted back returns as a line feed, because the paste makes a new break; only an undo
        // restores the old pair.
        const struct {
            const char* name;
            QString given;
            QList<Step> steps;
            QString expected;
        } rows[] = {
            { "a line feed pasted over a CR", QStringLiteral("\r"),
                { { Act::paste, 0, 1, QStringLiteral("\n") } }, QStringLiteral("\n") },
            { "a CR erased, then Enter", QStringLiteral("\r"),
                { { Act::backspace, 1, 1, {} }, { Act::enter, 0, 0, {} } }, QStringLiteral("\n") },
            { "a CRLF erased, then the same pasted back", QStringLiteral("a\r\nb"),
                { { Act::del, 1, 1, {} }, { Act::paste, 1, 1, QStringLiteral("\r\n") } },
                QStringLiteral("a\nb") },
            { "Enter over a CR, undone", QStringLiteral("one\rtwo"),
                { { Act::enter, 3, 4, {} }, { Act::undo, 0, 0, {} } }, QStringLiteral("one\rtwo") },
            { "Enter over a CR, undone and redone", QStringLiteral("one\rtwo"),
                { { Act::enter, 3, 4, {} }, { Act::undo, 0, 0, {} }, { Act::redo, 0, 0, {} } },
                QStringLiteral("one\ntwo") },
            { "two breaks deleted, the last undone", QStringLiteral("a\rb\nc"),
                { { Act::del, 1, 1, {} }, { Act::del, 2, 2, {} }, { Act::undo, 0, 0, {} } },
                QStringLiteral("ab\nc") },
            { "two breaks deleted, both undone", QStringLiteral("a\rb\nc"),
                { { Act::del, 1, 1, {} }, { Act::del, 2, 2, {} }, { Act::undo, 0, 0, {} },
                    { Act::undo, 0, 0, {} } },
                QStringLiteral("a\rb\nc") },
            { "a span deleted, then forty CRs, all undone", QStringLiteral("x\ry") + crs,
                QList<Step> { { Act::del, 0, 3, {} } } + fortyDeletions + allUndone,
                QStringLiteral("x\ry") + crs },
            { "Shift+Enter", QStringLiteral("a\r\nb"), { { Act::shiftEnter, 1, 1, {} } },
                QStringLiteral("a\n\r\nb") },
            { "every kind of break pasted", QStringLiteral("a"),
                { { Act::paste, 1, 1, QStringLiteral("1\r\n2\r3\u20284\u20295\n") } },
                QStringLiteral("a1\n2\n3\n4\n5\n") },
        };
        for (const auto& [kind, editor] : editors()) {
            for (const auto& row : rows)
                QTest::addRow("%s: %s", editor, row.name) << kind << row.given << row.steps << row.expected;
        }
    }
    void aLineBreakIsTheOneTheUserPutThere()
    {
        QFETCH(Editor, kind);
        QFETCH(QString, given);
        QFETCH(QList<Step>, steps);
        QFETCH(QString, expected);
        Shown shown = show(kind, given);
        // The steps share one editor, so an undo can reach back to what earlier steps did.
        for (const Step& step : steps)
            perform(shown.editor, step);
        QCOMPARE(shown.saved(), expected);
    }

    // Random edits of texts with every kind of line break, no-break spaces
    // and line separators give what the same edits of a plain string give.
    void randomEditsAgreeWithAPlainString_data()
    {
        QTest::addColumn<Editor>("kind");
        QTest::addColumn<quint32>("seed");
        // Fixed seeds, counted up from 7 for each editor, so a failing sequence comes out the same
        // on the next run.
        quint32 seed = 7;
        for (const auto& [kind, editor] : editors())
            QTest::addRow("%s", editor) << kind << seed++;
    }
    void randomEditsAgreeWithAPlainString()
    {
        QFETCH(Editor, kind);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QString letters[]
            = { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(" "), QStringLiteral("\u00a0") };
        const QString breaks[] = { QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"),
            QStringLiteral("\u2028"), QStringLiteral("\u2029") };
        const auto pick = [&random](const auto& from) { return from[random.bounded(int(std::size(from)))]; };
        // Gives 0 to most pieces; with breaks allowed, about half of them are breaks. A CR drawn
        // just before a line feed makes a CRLF, which units() then reads as one break.
        const auto some = [&](int most, bool withBreaks) {
            QString text;
            for (int n = random.bounded(most + 1); n > 0; --n)
                text += withBreaks && random.bounded(2) == 0 ? pick(breaks) : pick(letters);
            return text;
        };
        for (int sequence = 0; sequence < 100; ++sequence) {
            // What each change of the document passed through (outliving
            // the editor that reports it).
            QString before;
            QList<std::pair<int, bool>> passed;
            const QString given = some(6, true);
            Shown shown = show(kind, given);
            Model model(given);
            QTextDocument* document = shown.editor->document();
            // Connected after the text is loaded, so loading isn't recorded. The raw text is
            // compared because toPlainText() would make a no-break space and a space look equal.
            connect(document, &QTextDocument::contentsChange, this, [&] {
                passed.append({ document->availableUndoSteps(), document->toRawText() != before });
            });
            QList<Step> steps;
            for (int n = 0; n < 8; ++n) {
                const int a = random.bounded(model.size() + 1);
                // In about one step of three the other end is drawn anew. It may lie before the
                // first or on it, which covers backward selections as well as plain carets.
                const int b = random.bounded(3) == 0 ? random.bounded(model.size() + 1) : a;
                // The bound is exclusive, hence the + 1. Redo must stay the last enumerator, or
                // those after it would never be drawn.
                const Act act = Act(random.bounded(int(Act::redo) + 1));
                // At least one piece is added to what some() gives, so neither typing nor pasting
                // is ever empty. Typed text has no breaks, since those come from the two Enter
                // actions.
                const QString text = act == Act::type ? some(2, false) + pick(letters)
                    : act == Act::paste               ? some(3, true) + pick(breaks)
                                                      : QString();
                steps << Step { act, a, b, text };
                // Both must be set afresh right before the step: the handler above compares with
                // this text and adds to this list while the editor works.
                before = document->toRawText();
                passed.clear();
                perform(shown.editor, steps.last());
                model.apply(steps.last(), *document, passed);
                // Compared after each step, and QFAIL leaves the test, so the message ends with
                // the very step at which the two texts first differ.
                if (shown.saved() != model.text()) {
                    QFAIL(qPrintable(QStringLiteral("\"%1\", then %2: \"%3\", not \"%4\"")
                                         .arg(visible(given), describe(steps), visible(shown.saved()),
                                             visible(model.text()))));
                }
            }
        }
    }

private:
    // The order also settles the seeds of the random test: 7 for the draft body, 8 for the
    // Markdown source and 9 for the signature.
    static QList<std::pair<Editor, const char*>> editors()
    {
        return { { Editor::draftBody, "draft body" }, { Editor::markdownSource, "Markdown source" },
            { Editor::signatureHtml, "signature HTML" } };
    }
};

QTEST_MAIN(TestVerbatimText)
#include "test_verbatim_text.moc"
