#pragma once

#include "ui/text_splice.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QPlainTextEdit;

namespace wexa {

// The exact text a plain-text editor edits. The editor's own form of a text
// differs from it (its document makes one block separator of CR, LF, CRLF
// and U+2029, and toPlainText() gives a space for a no-break space), so
// reading the editor back would rewrite the whole text on the first
// keystroke. This keeps the text as it was put in and applies to it only the
// span each change of the document touched. A line break typed or pasted in
// is a line feed (Shift+Enter's line separator too); only an undo brings
// back characters that went, exactly as they were.
class VerbatimText : public QObject {
    Q_OBJECT

public:
    explicit VerbatimText(QPlainTextEdit* editor);

    // Puts text in the editor (its setPlainText) and keeps it as given.
    void setText(const QString& text);
    const QString& text() const { return m_text; }

    // Replaces spans of the document (positions as they are before, in
    // order, apart) with their texts, as one undoable step of the editor's
    // document, as typing does; what lies between them stays as it is.
    void replace(const std::vector<TextSplice>& splices);

private:
    // Characters of the kept text, and where among them (in document
    // characters from its start) a CRLF pair stands for one separator.
    struct Piece {
        QString text;
        std::vector<int> pairs;

        int length() const { return int(text.size()) - int(pairs.size()); }
        static Piece of(const QString& text);
        // A piece put in by typing or pasting, from the document's form.
        static Piece typed(QString raw);
        static Piece joined(const Piece& first, const Piece& second);
    };
    // A change of the document as it reports it.
    struct Span {
        int position = 0;
        int removed = 0;
        int added = 0;

        friend bool operator==(const Span&, const Span&) = default;
    };
    // One change as applied to the text: at position, removed gave way to
    // inserted. step is the document's undo count after it: an undo that
    // goes below it takes the change back.
    struct Change {
        int step = 0;
        int position = 0;
        Piece removed;
        Piece inserted;
        // What the document reported when it undid the change: its redo
        // reports the reverse.
        Span undone;

        // Takes in the next change of the same step when it continues this
        // one (typing on, Backspace or Delete again).
        bool absorb(const Change& next);
    };

    void noteSelection();
    void changed(int position, int removed, int added);
    // Takes back the changes the document's undo went below; false when the
    // document does not show the result.
    bool undo(const Span& span, int steps, const QString& raw);
    // Makes again the changes of the step a redo reached; false when the
    // change is not that redo (an edit made after an undo).
    bool redo(const Span& span, int steps, const QString& raw);
    // Plays the changes at the end of from that belong to a step, back or
    // again, and moves them to the end of to when the document shows the
    // result; else plays them the other way and leaves them out of both.
    bool replay(std::vector<Change>& from, std::vector<Change>& to, bool back, const QString& raw,
        const std::function<bool(Change&)>& belongs);
    // The change replace() made: its spans exactly as given.
    bool spliced(int steps, const QString& raw);
    // Any other change; typed when it is no undo or redo.
    void edited(const Span& span, int steps, const QString& raw, bool typed);
    // Records that the document's start..end became raw, typed or pasted.
    void replaced(int start, int end, const QString& raw, int steps);
    void record(Change change);

    // Applies a change to the text again, or takes it back; a list of them
    // from the last.
    void play(const Change& change, bool back);
    void play(const std::vector<Change>& changes, bool back);
    // Replaces length document characters at position; returns what went.
    Piece splice(int position, int length, const Piece& piece);
    // Where the document's position falls in the kept text.
    qsizetype offset(int position) const;
    // Whether the document's raw text is the kept text's form (a line break
    // of any kind for each line or paragraph separator).
    bool shows(const QString& raw) const;

    QPlainTextEdit* m_editor;
    QString m_text;
    // The document's raw text (U+2029 between blocks) as last seen.
    QString m_raw;
    // The positions, ascending, of block separators that stand for a CRLF
    // pair: the only characters that are not one for one.
    std::vector<int> m_pairs;
    // The changes the document can undo, oldest first, and those it can
    // redo, the next to redo last.
    std::vector<Change> m_done;
    std::vector<Change> m_undone;
    // The document's undo count as last seen.
    int m_steps = 0;
    // The editor's selection before the change being read.
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    // The spans replace() is putting in.
    const std::vector<TextSplice>* m_splices = nullptr;
    bool m_loading = false;
};

} // namespace wexa
