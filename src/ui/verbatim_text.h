#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <vector>

class QPlainTextEdit;

namespace wexa {

// The exact text a plain-text editor edits. The editor's own form of a text
// differs from it (toPlainText() gives a space for a no-break space and a
// line feed for CR, CRLF, U+2028 and U+2029), so reading the editor back
// would rewrite the whole text on the first keystroke. This keeps the text
// as it was put in and applies to it only the span each change of the
// document touched; a line break typed or pasted in arrives as a line feed,
// and text taken out and put back (an undo) comes back as it was.
class VerbatimText : public QObject {
    Q_OBJECT

public:
    explicit VerbatimText(QPlainTextEdit* editor);

    // Puts text in the editor (its setPlainText) and keeps it as given.
    void setText(const QString& text);
    const QString& text() const { return m_text; }

private:
    // A span of the text and the document's raw form of it.
    struct Piece {
        QString raw;
        QString text;
        std::vector<int> pairs; // as in m_pairs, from the piece's start
    };
    static constexpr std::size_t kRemembered = 32;

    void changed(int position, int removed, int added);
    // Where the document's position falls in the kept text.
    qsizetype offset(int position) const;

    QPlainTextEdit* m_editor;
    QString m_text;
    // The document's raw text (U+2029 between blocks) as last seen.
    QString m_raw;
    // The positions, ascending, of block separators that stand for a CRLF
    // pair: the only characters that are not one for one.
    std::vector<int> m_pairs;
    // The latest spans taken out whose characters the document does not
    // show as they are, newest last.
    std::deque<Piece> m_gone;
    bool m_loading = false;
};

} // namespace wexa
