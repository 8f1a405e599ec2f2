#include "ui/verbatim_text.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <iterator>

namespace wexa {

namespace {

// The characters the document makes a line or block separator of.
bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
        || c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

} // namespace

VerbatimText::Piece VerbatimText::Piece::of(const QString& text)
{
    // The document makes one block separator of a CRLF pair, and keeps
    // every other character as one of its own.
    Piece piece { text, {} };
    int position = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++position) {
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            piece.pairs.push_back(position);
            ++i;
        }
    }
    return piece;
}

VerbatimText::Piece VerbatimText::Piece::typed(QString raw)
{
    raw.replace(QChar::ParagraphSeparator, u'\n');
    raw.replace(QChar::LineSeparator, u'\n');
    return Piece { std::move(raw), {} };
}

VerbatimText::Piece VerbatimText::Piece::joined(const Piece& first, const Piece& second)
{
    Piece piece = first;
    piece.text.append(second.text);
    for (const int pair : second.pairs)
        piece.pairs.push_back(first.length() + pair);
    return piece;
}

bool VerbatimText::Change::absorb(const Change& next)
{
    if (next.removed.text.isEmpty() && next.position == position + inserted.length()) {
        inserted = Piece::joined(inserted, next.inserted);
        return true;
    }
    if (!inserted.text.isEmpty() || !next.inserted.text.isEmpty())
        return false;
    if (next.position == position) {
        removed = Piece::joined(removed, next.removed);
        return true;
    }
    if (next.position + next.removed.length() == position) {
        removed = Piece::joined(next.removed, removed);
        position = next.position;
        return true;
    }
    return false;
}

VerbatimText::VerbatimText(QPlainTextEdit* editor)
    : QObject(editor)
    , m_editor(editor)
{
    QTextDocument* document = editor->document();
    connect(document, &QTextDocument::contentsChange, this, &VerbatimText::changed);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &VerbatimText::noteSelection);
    connect(editor, &QPlainTextEdit::selectionChanged, this, &VerbatimText::noteSelection);
    noteSelection();
    m_raw = document->toRawText();
    m_text = Piece::typed(m_raw).text;
    m_steps = document->availableUndoSteps();
}

void VerbatimText::setText(const QString& text)
{
    m_loading = true;
    m_editor->setPlainText(text);
    m_loading = false;
    m_raw = m_editor->document()->toRawText();
    Piece loaded = Piece::of(text);
    if (loaded.length() != m_raw.size()) {
        // Not the document's form of the text after all: keep what it shows.
        loaded = Piece::typed(m_raw);
    }
    m_text = std::move(loaded.text);
    m_pairs = std::move(loaded.pairs);
    m_done.clear();
    m_undone.clear();
    m_steps = m_editor->document()->availableUndoSteps();
    // The editor's signals may be blocked while it is filled.
    noteSelection();
}

void VerbatimText::noteSelection()
{
    const QTextCursor cursor = m_editor->textCursor();
    m_selectionStart = cursor.selectionStart();
    m_selectionEnd = cursor.selectionEnd();
}

void VerbatimText::replace(const std::vector<TextSplice>& splices)
{
    QTextCursor cursor(m_editor->document());
    m_splices = &splices;
    cursor.beginEditBlock();
    // From the last, so that the positions of the earlier ones stay.
    for (auto splice = splices.crbegin(); splice != splices.crend(); ++splice) {
        cursor.setPosition(splice->start);
        cursor.setPosition(splice->start + splice->length, QTextCursor::KeepAnchor);
        cursor.insertText(splice->text);
    }
    cursor.endEditBlock();
    m_splices = nullptr;
}

qsizetype VerbatimText::offset(int position) const
{
    const auto before = std::lower_bound(m_pairs.cbegin(), m_pairs.cend(), position) - m_pairs.cbegin();
    return std::min(m_text.size(), qsizetype(position) + before);
}

VerbatimText::Piece VerbatimText::splice(int position, int length, const Piece& piece)
{
    const qsizetype from = offset(position);
    const qsizetype to = offset(position + length);
    const auto first = std::lower_bound(m_pairs.begin(), m_pairs.end(), position);
    const auto last = std::lower_bound(first, m_pairs.end(), position + length);
    Piece gone { m_text.mid(from, to - from), {} };
    for (auto pair = first; pair != last; ++pair)
        gone.pairs.push_back(*pair - position);

    m_text.replace(from, to - from, piece.text);
    const int shift = piece.length() - length;
    std::for_each(last, m_pairs.end(), [shift](int& pair) { pair += shift; });
    const auto at = m_pairs.erase(first, last);
    std::vector<int> placed;
    for (const int pair : piece.pairs)
        placed.push_back(position + pair);
    m_pairs.insert(at, placed.cbegin(), placed.cend());
    return gone;
}

bool VerbatimText::shows(const QString& raw) const
{
    if (raw.size() != m_text.size() - qsizetype(m_pairs.size()))
        return false;
    auto pair = m_pairs.cbegin();
    qsizetype at = 0;
    for (qsizetype position = 0; position < raw.size(); ++position) {
        const QChar shown = raw.at(position);
        const bool separator = shown == QChar::ParagraphSeparator || shown == QChar::LineSeparator;
        if (pair != m_pairs.cend() && *pair == position) {
            ++pair;
            at += 2;
            if (!separator)
                return false;
            continue;
        }
        const QChar kept = m_text.at(at++);
        if (separator ? !isBreak(kept) : kept != shown)
            return false;
    }
    return true;
}

void VerbatimText::changed(int position, int removed, int added)
{
    if (m_loading)
        return;
    const QTextDocument* document = m_editor->document();
    const QString raw = document->toRawText();
    const int steps = document->availableUndoSteps();
    const Span span { position, removed, added };
    // An undo lowers the count. A redo raises it and may leave more to
    // redo; any other edit leaves nothing to redo.
    const bool undone = steps < m_steps;
    const bool redone = steps > m_steps && document->isRedoAvailable();
    bool known = false;
    if (m_splices)
        known = spliced(steps, raw);
    else if (undone)
        known = undo(span, steps, raw);
    else if (steps > m_steps)
        known = redo(span, steps, raw);
    if (!known)
        edited(span, steps, raw, !undone && !redone);
    if (!document->isUndoRedoEnabled()) {
        m_done.clear();
        m_undone.clear();
    }
    m_splices = nullptr;
    m_raw = raw;
    m_steps = steps;
}

void VerbatimText::play(const Change& change, bool back)
{
    if (back)
        splice(change.position, change.inserted.length(), change.removed);
    else
        splice(change.position, change.removed.length(), change.inserted);
}

void VerbatimText::play(const std::vector<Change>& changes, bool back)
{
    for (auto change = changes.crbegin(); change != changes.crend(); ++change)
        play(*change, back);
}

bool VerbatimText::replay(std::vector<Change>& from, std::vector<Change>& to, bool back, const QString& raw,
    const std::function<bool(Change&)>& belongs)
{
    std::vector<Change> played;
    while (!from.empty() && belongs(from.back())) {
        played.push_back(std::move(from.back()));
        from.pop_back();
        play(played.back(), back);
    }
    if (shows(raw)) {
        std::move(played.begin(), played.end(), std::back_inserter(to));
        return true;
    }
    play(played, !back);
    return false;
}

bool VerbatimText::undo(const Span& span, int steps, const QString& raw)
{
    const bool undone = replay(m_done, m_undone, true, raw, [&](Change& change) {
        if (change.step <= steps)
            return false;
        change.undone = span;
        return true;
    });
    if (!undone) {
        // Not what the document did: read its change as any other.
        m_done.clear();
        m_undone.clear();
    }
    return undone;
}

bool VerbatimText::redo(const Span& span, int steps, const QString& raw)
{
    // A redo goes to the next step undone, and reports the reverse of its
    // undo; an edit after an undo that happens to reach the same count
    // clears what the document could redo.
    if (m_undone.empty() || m_undone.back().step != steps)
        return false;
    const Span undone = m_undone.back().undone;
    if (!m_editor->document()->isRedoAvailable()
        && span != Span { undone.position, undone.added, undone.removed })
        return false;
    if (replay(m_undone, m_done, false, raw, [steps](Change& change) { return change.step == steps; }))
        return true;
    m_undone.clear();
    return false;
}

bool VerbatimText::spliced(int steps, const QString& raw)
{
    std::vector<Change> made;
    for (auto splice = m_splices->crbegin(); splice != m_splices->crend(); ++splice) {
        Piece put = Piece::of(splice->text);
        Piece gone = this->splice(splice->start, splice->length, put);
        made.push_back(Change { steps, splice->start, std::move(gone), std::move(put), {} });
    }
    if (!shows(raw)) {
        play(made, true);
        return false;
    }
    for (Change& change : made)
        record(std::move(change));
    return true;
}

void VerbatimText::edited(const Span& span, int steps, const QString& raw, bool typed)
{
    const int position = span.position;
    // The span reported may run past the document's last separator, and may
    // cover characters put back as they were: a paste sets the format of
    // the blocks it goes into, an edit of several places reports them all.
    const int oldLength = int(std::clamp<qsizetype>(m_raw.size() - position, 0, span.removed));
    const int newLength = int(std::clamp<qsizetype>(raw.size() - position, 0, span.added));
    const auto same = [&](int from, int to, int length) {
        return QStringView(m_raw).mid(from, length) == QStringView(raw).mid(to, length);
    };
    // Typing, pasting, Backspace and Delete replace the selection, or take
    // or put characters at the caret, through the editor's cursor, which
    // then stands right after what they put in. When the rest of the span
    // is as it was, that is the change, whatever the characters it took and
    // put in look like. (A change of format only leaves the selection.)
    const QTextCursor cursor = m_editor->textCursor();
    const int grown = int(raw.size() - m_raw.size());
    int start = m_selectionStart;
    int end = m_selectionEnd;
    if (start == end && grown < 0) {
        // Backspace leaves the caret where the characters were, Delete
        // where it was.
        if (cursor.position() == start)
            end -= grown;
        else
            start += grown;
    }
    const int put = end - start + grown;
    const int before = start - position;
    const int after = position + oldLength - end;
    if (typed && !cursor.hasSelection() && cursor.position() == start + put && before >= 0 && after >= 0
        && put >= 0 && start + put + after == position + newLength && same(position, position, before)
        && same(end, start + put, after)) {
        replaced(start, end, raw.mid(start, put), steps);
        return;
    }
    // Any other change counts for the characters that differ: a line break
    // left a line break stays as it was.
    int head = 0;
    while (head < oldLength && head < newLength && m_raw.at(position + head) == raw.at(position + head))
        ++head;
    int tail = 0;
    while (tail < oldLength - head && tail < newLength - head
        && m_raw.at(position + oldLength - 1 - tail) == raw.at(position + newLength - 1 - tail))
        ++tail;
    replaced(position + head, position + oldLength - tail, raw.mid(position + head, newLength - head - tail),
        steps);
}

void VerbatimText::replaced(int start, int end, const QString& raw, int steps)
{
    Piece put = Piece::typed(raw);
    Piece gone = splice(start, end - start, put);
    record(Change { steps, start, std::move(gone), std::move(put), {} });
}

void VerbatimText::record(Change change)
{
    if (!m_editor->document()->isRedoAvailable())
        m_undone.clear();
    // A step that changed no character (a format) is kept too, so that its
    // redo is known for one.
    const bool step = m_done.empty() || m_done.back().step != change.step;
    if (!step && change.removed.text.isEmpty() && change.inserted.text.isEmpty())
        return;
    if (!step && m_done.back().absorb(change))
        return;
    m_done.push_back(std::move(change));
}

} // namespace wexa
