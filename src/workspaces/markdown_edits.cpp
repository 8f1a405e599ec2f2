#include "workspaces/markdown_edits.h"

#include <QStringList>

#include <algorithm>

namespace wexa {

namespace {

bool isBlank(const QString& line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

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
    result.replace(range.start, range.length, replacement);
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
    const QString before = l < p.size() ? QString() : text.mid(l - p.size(), p.size());
    const QString after = l + n + s.size() > text.size() ? QString() : text.mid(l + n, s.size());
    if (before == p && after == s) {
        const int from = l - int(p.size());
        return TextEdit { { from, int(p.size()) + n + int(s.size()) }, inner, { from, int(inner.size()) } };
    }
    const QString wrapped = p + inner + s;
    if (selected.isEmpty())
        return TextEdit { at, wrapped, { l + int(p.size()), int(placeholder.size()) } };
    return TextEdit { at, wrapped, { l, int(wrapped.size()) } };
}

TextRange MarkdownEdits::lineRange(const QString& text, TextRange selection)
{
    const TextRange at = clamped(text, selection);
    const int size = int(text.size());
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
    std::optional<QString> tail;
    if (lines.size() > 1 && lines.last().isEmpty())
        tail = lines.takeLast();
    const bool prefixed = std::all_of(lines.begin(), lines.end(),
        [&prefix](const QString& line) { return line.startsWith(prefix) || isBlank(line); });
    for (int index = 0; index < lines.size(); ++index) {
        QString& line = lines[index];
        if (prefixed) {
            if (line.startsWith(prefix))
                line.remove(0, prefix.size());
        } else if (!isBlank(line)) {
            line.prepend(numbered ? QStringLiteral("%1. ").arg(index + 1) : prefix);
        }
    }
    if (tail)
        lines.append(*tail);
    const QString result = lines.join(u'\n');
    return TextEdit { range, result, { range.start, int(result.size()) } };
}

TextEdit MarkdownEdits::link(const QString& text, TextRange selection)
{
    const TextRange at = clamped(text, selection);
    const QString selected = text.mid(at.start, at.length);
    const QString inserted
        = QStringLiteral("[%1](https://)").arg(selected.isEmpty() ? QStringLiteral("text") : selected);
    const int address = int(inserted.indexOf(QStringLiteral("https://")));
    return TextEdit { at, inserted, { at.start + address, 8 } };
}

TextEdit MarkdownEdits::insert(
    TextRange selection, const QString& templateText, const std::optional<QString>& select)
{
    const qsizetype found = select ? templateText.indexOf(*select) : -1;
    if (found >= 0)
        return TextEdit { selection, templateText, { selection.start + int(found), int(select->size()) } };
    return TextEdit { selection, templateText, { selection.start + int(templateText.size()), 0 } };
}

} // namespace wexa
