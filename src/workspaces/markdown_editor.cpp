/*
 * Edits Markdown source in a plain text widget, with the text read and replaced through a
 * VerbatimText. Each formatting operation hands the selection, and where needed the current lines,
 * to MarkdownEdits, which works out splices and a new selection; apply() then puts both into the
 * document. The document, lines() and the splices share one set of positions, so they must agree
 * character for character. Key presses reach the same operations through shortcut().
 */
#include "workspaces/markdown_editor.h"

#include "ui/verbatim_text.h"
#include "ui/wexa_mac_theme.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace wexa {

MarkdownEditor::MarkdownEditor(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_text(new VerbatimText(this))
{
    // The style sheet below picks the editor by this name, so the two must change together.
    setObjectName(QStringLiteral("markdownEditor"));
    setAccessibleName(QStringLiteral("Document source"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    setFont(mono);
    setFrameShape(QFrame::NoFrame);
    setUndoRedoEnabled(true);
    setTabChangesFocus(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit#markdownEditor { background: transparent; color: %1; "
                                 "selection-background-color: rgba(198,166,103,0.35); }")
                      .arg(WexaMacTheme::ivory().name()));
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(14);
    QPalette colors = palette();
    colors.setColor(QPalette::Text, WexaMacTheme::ivory());
    setPalette(colors);
    setCursorWidth(2);
}

QString MarkdownEditor::text() const { return m_text->text(); }

void MarkdownEditor::setText(const QString& text)
{
    // An equal text returns early, which leaves the caret and any selection alone.
    if (this->text() == text)
        return;
    // Read before the text is replaced. With the caret at 10 and "abc" coming in, characterCount()
    // is 4, the closing separator included, so the caret lands at 3.
    const int at = textCursor().selectionStart();
    m_text->setText(text);
    QTextCursor cursor = textCursor();
    // The document's end, which a CRLF pair puts before the text's.
    cursor.setPosition(std::min(at, document()->characterCount() - 1));
    setTextCursor(cursor);
}

QString MarkdownEditor::lines() const
{
    // One for one with the document's characters, no-break spaces kept.
    QString text = document()->toRawText();
    // One character is swapped for one line feed, so an offset in the result is the same position
    // in the document. A replacement of another length would shift every splice after it.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

TextRange MarkdownEditor::selection() const
{
    const QTextCursor cursor = textCursor();
    return { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() };
}

void MarkdownEditor::select(TextRange range)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(range.start);
    cursor.setPosition(range.end(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void MarkdownEditor::wrap(
    const QString& prefix, const std::optional<QString>& suffix, const QString& placeholder)
{
    apply(MarkdownEdits::wrap(lines(), selection(), prefix, suffix, placeholder));
}

void MarkdownEditor::linePrefix(const QString& prefix, bool numbered)
{
    apply(MarkdownEdits::linePrefix(lines(), selection(), prefix, numbered));
}

void MarkdownEditor::link() { apply(MarkdownEdits::link(lines(), selection())); }

void MarkdownEditor::insert(const QString& templateText, const std::optional<QString>& select)
{
    apply(MarkdownEdits::insert(selection(), templateText, select));
}

void MarkdownEditor::apply(const TextEdit& edit)
{
    // Checked here once for all the operations. A shortcut on a read-only text is still taken, but
    // changes nothing.
    if (isReadOnly())
        return;
    // The splices go first: the edit's selection is given in positions of the changed text and may
    // lie past the end of the old one.
    m_text->replace(edit.splices);
    select(edit.selection);
    setFocus(Qt::OtherFocusReason);
}

// With run false it only tells whether the press belongs to the editor; event() asks that way and
// keyPressEvent() runs it. Both use this one switch, so a key added here is claimed and handled
// alike.
bool MarkdownEditor::shortcut(const QKeyEvent* event, bool run)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_B:
        if (run)
            bold();
        return true;
    case Qt::Key_I:
        if (run)
            italic();
        return true;
    case Qt::Key_K:
        if (run)
            link();
        return true;
    default:
        return false;
    }
}

bool MarkdownEditor::event(QEvent* event)
{
    // Claim the keys before any shortcut (or the platform's binding) does.
    if (event->type() == QEvent::ShortcutOverride && shortcut(static_cast<QKeyEvent*>(event), false)) {
        // Accepting the override makes Qt deliver the press as an ordinary key event, which
        // keyPressEvent() then handles. Running the operation here as well would apply it twice.
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void MarkdownEditor::keyPressEvent(QKeyEvent* event)
{
    if (shortcut(event, true)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace wexa
