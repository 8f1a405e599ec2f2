/*
 * Works out formatting changes as data, without touching an editor: each operation returns splices
 * in positions of the old text and a selection in positions of the new one. Splices are listed
 * from front to back and do not overlap, which is what lets applied() carry them out from the
 * back. The operations that are given the text first clamp the selection to it.
 */
#include "workspaces/markdown_edits.h"

#include <QStringList>

#include <algorithm>

namespace wexa {

namespace {

// An empty line counts as blank too, since all_of is true when there is nothing to test.
bool isBlank(const QString& line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

// Start is limited first, then the length to what is left after it: { 4, 9 } in a text of 6
// becomes { 4, 2 }, and { 8, 1 } becomes { 6, 0 }.
TextRange clamped(const QString& text, TextRange selection)
{
    const int size = int(text.size());
    const int start = std::clamp(selection.start, 0, size);
    return TextRange { start, std::clamp(selection.length, 0, size - start) };
}

} // namespace

QString TextEdit::applied(const QString& text) const
{
    QString result = text;
    // From last to first, so that a replacement of another length does not move the positions of
    // those still to come.
    for (auto splice = splices.crbegin(); splice != splices.crend(); ++splice)
        result.replace(splice->start, splice->length, splice->text);
    return result;
}

TextEdit MarkdownEdits::wrap(const QString& text, TextRange selection, const QString& prefix,
    const std::optional<QString>& suffix, const QString& placeholder)
{
    const TextRange at = clamped(text, selection);
    const QString& p = prefix;
    const QString s = suffix.value_or(prefix);
    const QString selected = text.mid(at.start, at.length);
    const QString inner = selected.isEmpty() ? placeholder : selected;
    const int l = at.start;
    const int n = at.length;
    // Where the text has no room for a marker, the piece stays empty and so cannot match a marker
    // that has characters.
    const QString before = l < p.size() ? QString() : text.mid(l - p.size(), p.size());
    const QString after = l + n + s.size() > text.size() ? QString() : text.mid(l + n, s.size());
    // For "a **b** c" with "b" selected at 4, the pieces at 2 and 5 are both "**". Both are
    // deleted and "b" is selected at its new place, { 2, 1 }.
    if (before == p && after == s) {
        // Only the markers go (the placeholder takes the place of nothing).
        const int from = l - int(p.size());
        return TextEdit { { { from, int(p.size()), {} },
                              { l + n, int(s.size()), selected.isEmpty() ? inner : QString() } },
            { from, int(inner.size()) } };
    }
    if (selected.isEmpty())
        return TextEdit { { { l, 0, p + inner + s } }, { l + int(p.size()), int(placeholder.size()) } };
    // The new selection takes in the markers: "b" at { 0, 1 } wrapped in "**" gives { 0, 5 }.
    return TextEdit { { { l, 0, p }, { l + n, 0, s } }, { l, int(p.size()) + n + int(s.size()) } };
}

// Takes "ab\ncd\n" with { 3, 2 } to { 3, 3 }. A selection that ends just after a line feed, such
// as { 0, 3 }, stays { 0, 3 } and does not draw in the next line.
TextRange MarkdownEdits::lineRange(const QString& text, TextRange selection)
{
    const TextRange at = clamped(text, selection);
    const int size = int(text.size());
    // Start 0 needs its own case: lastIndexOf() reads a position of -1 as the last character and
    // would search the whole text.
    const int start = at.start == 0 ? 0 : int(text.lastIndexOf(u'\n', at.start - 1)) + 1;
    // The line of the last selected character (of the caret when none).
    const int last = at.length > 0 ? at.end() - 1 : at.start;
    const qsizetype feed = last < size ? text.indexOf(u'\n', last) : -1;
    const int end = feed < 0 ? size : int(feed) + 1;
    return TextRange { start, end - start };
}

TextEdit MarkdownEdits::linePrefix(
    const QString& text, TextRange selection, const QString& prefix, bool numbered)
{
    const TextRange range = lineRange(text, selection);
    QStringList lines = text.mid(range.start, range.length).split(u'\n');
    // The range's closing line feed leaves an empty piece after the split, which is not a line of
    // its own. A lone empty piece is kept: it is the empty line the caret stands on.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    // Prefixes come off only when every line that is not blank has one; otherwise each such line
    // gains one. Blank lines never block the removal and are never changed.
    const bool prefixed = std::all_of(lines.begin(), lines.end(),
        [&prefix](const QString& line) { return line.startsWith(prefix) || isBlank(line); });
    // Only the starts of the lines change: their line breaks stay as they are.
    TextEdit edit { {}, range };
    int start = range.start;
    for (int index = 0; index < lines.size(); ++index) {
        const QString& line = lines.at(index);
        if (prefixed) {
            if (line.startsWith(prefix))
                edit.splices.push_back({ start, int(prefix.size()), {} });
        } else if (!isBlank(line)) {
            // Blank lines still count towards the number: "a", an empty line and "b" become "1.
            // a", the empty line and "3. b".
            edit.splices.push_back({ start, 0, numbered ? QStringLiteral("%1. ").arg(index + 1) : prefix });
        }
        // Counts on in the old text, the 1 being the line feed, because splices take positions
        // from before the change.
        start += int(line.size()) + 1;
    }
    // The selection keeps to the same whole lines: "a\nb" with "- " added twice grows from 3 to 7.
    for (const TextSplice& splice : edit.splices)
        edit.selection.length += int(splice.text.size()) - splice.length;
    return edit;
}

TextEdit MarkdownEdits::link(const QString& text, TextRange selection)
{
    const TextRange at = clamped(text, selection);
    const QString selected = text.mid(at.start, at.length);
    const QString inserted
        = QStringLiteral("[%1](https://)").arg(selected.isEmpty() ? QStringLiteral("text") : selected);
    const TextRange address { at.start + int(inserted.indexOf(QStringLiteral("https://"))), 8 };
    if (selected.isEmpty())
        return TextEdit { { { at.start, 0, inserted } }, address };
    // Two insertions around the selected text rather than one replacement, so its own characters
    // are not rewritten.
    return TextEdit {
        { { at.start, 0, QStringLiteral("[") }, { at.end(), 0, QStringLiteral("](https://)") } }, address
    };
}

// The selection is used as given, since there is no text here to clamp it to; the caller must pass
// one that lies within the text.
TextEdit MarkdownEdits::insert(
    TextRange selection, const QString& templateText, const std::optional<QString>& select)
{
    const qsizetype found = select ? templateText.indexOf(*select) : -1;
    const std::vector<TextSplice> splices { { selection.start, selection.length, templateText } };
    if (found >= 0)
        return TextEdit { splices, { selection.start + int(found), int(select->size()) } };
    return TextEdit { splices, { selection.start + int(templateText.size()), 0 } };
}

} // namespace wexa
