#include "client/line_reader.h"

namespace wexa {

namespace {

QStringView withoutCarriageReturn(QStringView line) { return line.endsWith(u'\r') ? line.chopped(1) : line; }

} // namespace

void LineReader::feed(QByteArrayView bytes)
{
    // Lines already read are dropped first, so the text never holds more
    // than one unterminated line and the new piece.
    m_text.remove(0, m_lineStart);
    m_searchFrom -= m_lineStart;
    m_lineStart = 0;

    const qsizetype size = m_text.size();
    m_text.resize(size + m_decoder.requiredSpace(bytes.size()));
    const QChar* end = m_decoder.appendToBuffer(m_text.data() + size, bytes);
    m_text.truncate(end - m_text.constData());
}

void LineReader::finish() { m_ended = true; }

std::optional<QStringView> LineReader::next()
{
    const QStringView text(m_text);
    qsizetype end = text.indexOf(u'\n', m_searchFrom);
    qsizetype after = end + 1;
    if (end < 0) {
        m_searchFrom = text.size();
        if (!m_ended || m_lineStart == text.size())
            return std::nullopt;
        end = after = text.size();
    }
    const QStringView line = text.sliced(m_lineStart, end - m_lineStart);
    m_lineStart = m_searchFrom = after;
    return withoutCarriageReturn(line);
}

} // namespace wexa
