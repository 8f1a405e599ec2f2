#include "client/line_reader.h"

namespace wexa {

namespace {

QByteArrayView withoutCarriageReturn(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

} // namespace

void LineReader::feed(QByteArrayView bytes)
{
    // Lines already read are dropped first, so the buffer never holds more
    // than one unterminated line and the new piece.
    m_bytes.remove(0, m_lineStart);
    m_searchFrom -= m_lineStart;
    m_lineStart = 0;
    m_bytes.append(bytes);
}

void LineReader::finish() { m_ended = true; }

std::optional<QStringView> LineReader::next()
{
    const QByteArrayView bytes(m_bytes);
    qsizetype end = bytes.indexOf('\n', m_searchFrom);
    qsizetype after = end + 1;
    if (end < 0) {
        m_searchFrom = bytes.size();
        if (!m_ended || m_lineStart == bytes.size())
            return std::nullopt;
        end = after = bytes.size();
    }
    QByteArrayView line = withoutCarriageReturn(bytes.sliced(m_lineStart, end - m_lineStart));
    m_lineStart = m_searchFrom = after;

    // Only the stream's first line can open with its byte order mark; a
    // mark cut off by the end of a one-line stream is an incomplete
    // sequence like any other.
    if (m_atStreamStart && line.startsWith("\xEF\xBB\xBF"))
        line = line.sliced(3);
    m_atStreamStart = false;

    m_line = m_decoder.decode(line);
    return QStringView(m_line);
}

} // namespace wexa
