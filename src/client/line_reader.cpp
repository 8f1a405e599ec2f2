#include "client/line_reader.h"

namespace wexa {

namespace {

QByteArrayView withoutCarriageReturn(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

} // namespace

void LineReader::feed(QByteArrayView piece, const LineHandler& onLine)
{
    qsizetype searchFrom = m_rest.size();
    m_rest.append(piece);
    qsizetype lineStart = 0;
    for (qsizetype end; (end = m_rest.indexOf('\n', searchFrom)) >= 0; searchFrom = lineStart) {
        onLine(withoutCarriageReturn(QByteArrayView(m_rest).sliced(lineStart, end - lineStart)));
        lineStart = end + 1;
    }
    m_rest.remove(0, lineStart);
}

std::optional<QByteArray> LineReader::finish()
{
    if (m_rest.isEmpty())
        return std::nullopt;
    QByteArray last = std::exchange(m_rest, {});
    if (last.endsWith('\r'))
        last.chop(1);
    return last;
}

} // namespace wexa
