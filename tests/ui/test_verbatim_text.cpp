// The three plain-text editors of a text the service keeps (a draft's body,
// a document's Markdown source, a signature's HTML) change only what the user
// typed, pasted or deleted: the characters the editor shows in its own form
// (a no-break space, line and paragraph separators, CR and CRLF line breaks)
// stay as they came everywhere else.

#include "manual_clock.h"
#include "recording_file_chooser.h"

#include "client/wexa_draft.h"
#include "outbox/draft_card.h"
#include "setup/signature_section.h"
#include "ui/ghost_button.h"
#include "workspaces/markdown_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace wexa;

namespace {

enum class Editor { draftBody, markdownSource, signatureHtml };
enum class Action { type, paste, erase };

// An editor on screen holding a text, and what it would save.
struct Shown {
    std::unique_ptr<QWidget> owner;
    QPlainTextEdit* editor = nullptr;
    std::function<QString()> saved;
};

Shown show(Editor kind, const QString& text)
{
    Shown shown;
    switch (kind) {
    case Editor::draftBody: {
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
    int position; // in the editor's characters
    int length; // of the deletion
    QString expected;
};

const QString kPasted = QStringLiteral("a\u00a0b");

QList<Case> cases()
{
    const QString nbsp = QStringLiteral("Fee:\u00a0100");
    const QString line = QStringLiteral("Fee:\u2028next");
    const QString paragraph = QStringLiteral("one\u2029two");
    const QString crlf = QStringLiteral("one\r\ntwo\r\n");
    const QString cr = QStringLiteral("one\rtwo\r");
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

} // namespace

Q_DECLARE_METATYPE(Editor)
Q_DECLARE_METATYPE(Action)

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
        const std::pair<Editor, const char*> editors[] = { { Editor::draftBody, "draft body" },
            { Editor::markdownSource, "Markdown source" }, { Editor::signatureHtml, "signature HTML" } };
        for (const auto& [kind, editor] : editors) {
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
            QTest::keyClick(shown.editor, Qt::Key_Backspace);
            break;
        }
        QCOMPARE(shown.saved(), expected);
        // Undone, the text is the one given again.
        shown.editor->undo();
        QCOMPARE(shown.saved(), given);
    }
};

QTEST_MAIN(TestVerbatimText)
#include "test_verbatim_text.moc"
