#pragma once

#include "workspaces/markdown_edits.h"

#include <QPlainTextEdit>

namespace wexa {

class VerbatimText;

// The plain-text editor of a document's Markdown source, in a monospaced
// face on the pane's tint. Its formatting operations each change the text
// as one undoable step and select the result; Ctrl+B, Ctrl+I and Ctrl+K are
// bold, italic and link here, ahead of the editor's own bindings (the xcb
// platform gives Ctrl+K to "delete to the end of the line").
class MarkdownEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MarkdownEditor(QWidget* parent = nullptr);

    // The text as given, with each edit made here applied to it: what the
    // user did not touch stays byte for byte.
    QString text() const;
    // Takes the room's text when it differs: the caret stays where it was,
    // or at the end of a shorter text, and any selection collapses.
    void setText(const QString& text);

    TextRange selection() const;
    void select(TextRange range);

    void wrap(const QString& prefix, const std::optional<QString>& suffix, const QString& placeholder);
    void linePrefix(const QString& prefix, bool numbered);
    void link();
    void insert(const QString& templateText, const std::optional<QString>& select);
    void bold() { wrap(QStringLiteral("**"), std::nullopt, QStringLiteral("text")); }
    void italic() { wrap(QStringLiteral("*"), std::nullopt, QStringLiteral("text")); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The text the operations work on: the document's characters, with a
    // line feed for each line break.
    QString lines() const;
    // The one place the operations change the text: only the spans the edit
    // names, as one undoable step.
    void apply(const TextEdit& edit);
    // Runs the shortcut of a Ctrl+B/I/K press; false for any other key.
    bool shortcut(const QKeyEvent* event, bool run);

    VerbatimText* m_text;
};

} // namespace wexa
