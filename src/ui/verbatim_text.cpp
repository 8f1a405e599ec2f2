#include "ui/verbatim_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>

namespace wexa {

VerbatimText::VerbatimText(QPlainTextEdit* editor)
    : QObject(editor)
    , m_editor(editor)
{
    connect(editor->document(), &QTextDocument::contentsChange, this, &VerbatimText::changed);
    m_raw = editor->document()->toRawText();
    m_text = m_raw;
    m_text.replace(QChar::ParagraphSeparator, u'\n');
}

void VerbatimText::setText(const QString& text)
{
    m_loading = true;
    m_editor->setPlainText(text);
    m_loading = false;
    m_text = text;
    m_raw = m_editor->document()->toRawText();
    // The document makes one block separator of CR, LF, CRLF and U+2029,
    // and keeps every other character as it is.
    m_pairs.clear();
    m_gone.clear();
    int position = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++position) {
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            m_pairs.push_back(position);
            ++i;
        }
    }
    if (m_raw.size() != position) {
        // Not the document's form of the text after all: keep what it shows.
        m_text = m_raw;
        m_text.replace(QChar::ParagraphSeparator, u'\n');
        m_pairs.clear();
    }
}

qsizetype VerbatimText::offset(int position) const
{
    const auto before = std::lower_bound(m_pairs.cbegin(), m_pairs.cend(), position) - m_pairs.cbegin();
    return std::min(m_text.size(), qsizetype(position) + before);
}

void VerbatimText::changed(int position, int removed, int added)
{
    if (m_loading)
        return;
    const QString raw = m_editor->document()->toRawText();
    // The span reported may be wider than what changed (it may run past the
    // document's last separator, or cover text put back as it was): only the
    // characters that differ count.
    const int oldLength = int(std::clamp<qsizetype>(m_raw.size() - position, 0, removed));
    const int newLength = int(std::clamp<qsizetype>(raw.size() - position, 0, added));
    int head = 0;
    while (head < oldLength && head < newLength && m_raw.at(position + head) == raw.at(position + head))
        ++head;
    int tail = 0;
    while (tail < oldLength - head && tail < newLength - head
        && m_raw.at(position + oldLength - 1 - tail) == raw.at(position + newLength - 1 - tail))
        ++tail;
    const int start = position + head;
    const int end = position + oldLength - tail;
    const QString insertedRaw = raw.mid(start, newLength - head - tail);

    // What goes is remembered when the document's form of it differs, so
    // that an undo (or the same text put back) brings back its characters.
    const qsizetype from = offset(start);
    const qsizetype to = offset(end);
    const auto first = std::lower_bound(m_pairs.begin(), m_pairs.end(), start);
    const auto last = std::lower_bound(first, m_pairs.end(), end);
    Piece gone { m_raw.mid(start, end - start), m_text.mid(from, to - from), {} };
    for (auto pair = first; pair != last; ++pair)
        gone.pairs.push_back(*pair - start);

    Piece put { insertedRaw, insertedRaw, {} };
    put.text.replace(QChar::ParagraphSeparator, u'\n');
    const auto kept = std::find_if(
        m_gone.crbegin(), m_gone.crend(), [&](const Piece& piece) { return piece.raw == insertedRaw; });
    if (!insertedRaw.isEmpty() && kept != m_gone.crend())
        put = *kept;

    m_text.replace(from, to - from, put.text);
    const int shift = int(insertedRaw.size()) - (end - start);
    std::for_each(last, m_pairs.end(), [shift](int& pair) { pair += shift; });
    const auto at = m_pairs.erase(first, last);
    std::vector<int> placed;
    for (const int pair : put.pairs)
        placed.push_back(start + pair);
    m_pairs.insert(at, placed.cbegin(), placed.cend());
    m_raw = raw;

    QString shownGone = gone.raw;
    shownGone.replace(QChar::ParagraphSeparator, u'\n');
    if (gone.text != shownGone) {
        m_gone.push_back(std::move(gone));
        if (m_gone.size() > kRemembered)
            m_gone.pop_front();
    }
}

} // namespace wexa
