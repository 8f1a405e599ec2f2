#pragma once

#include "ui/text_splice.h"

#include <QString>

#include <optional>
#include <vector>

namespace wexa {

// A selection in a text, in UTF-16 units.
struct TextRange {
    int start = 0;
    int length = 0;

    int end() const { return start + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// One change of the Markdown source: the spans it replaces (in order, apart,
// positions as before the change), so that every character between them
// stays as it is, and the selection afterwards.
struct TextEdit {
    std::vector<TextSplice> splices;
    TextRange selection;

    // The text after the edit.
    QString applied(const QString& text) const;
};

// The formatting operations of the source editor, worked out from the text
// (a line feed for each line break) and its selection; the editor applies
// each as one undoable step. They change only the markers they put in or
// take out, and the selection an insertion replaces.
class MarkdownEdits {
public:
    // Puts prefix and suffix (the prefix when none) around the selection, the
    // placeholder standing for an empty one; takes them away when they stand
    // right outside the selection.
    static TextEdit wrap(const QString& text, TextRange selection, const QString& prefix,
        const std::optional<QString>& suffix, const QString& placeholder);
    // Toggles the prefix at the start of each line the selection touches;
    // numbered puts "1. ", "2. ", ... (by line position) in its place.
    static TextEdit linePrefix(
        const QString& text, TextRange selection, const QString& prefix, bool numbered);
    // "[selection](https://)" or "[text](https://)", with "https://" selected.
    static TextEdit link(const QString& text, TextRange selection);
    // Replaces the selection with the template and selects the first
    // occurrence of select in it, else puts the caret after it.
    static TextEdit insert(
        TextRange selection, const QString& templateText, const std::optional<QString>& select);

    // The whole lines the selection touches, line feed of the last included.
    static TextRange lineRange(const QString& text, TextRange selection);

    static inline const QString kImage = QStringLiteral("![alt](https://)");
    static inline const QString kCodeBlock = QStringLiteral("\n```\ncode\n```\n");
    static inline const QString kTable
        = QStringLiteral("\n| Column | Column |\n| --- | --- |\n| Value | Value |\n");
    static inline const QString kRule = QStringLiteral("\n---\n");
};

} // namespace wexa
