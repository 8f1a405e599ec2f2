#include "agent/output_prefix.h"

#include "agent/graphemes.h"

#include <algorithm>

namespace wexa {

namespace {

// Bytes kept at most per character asked for: enough for long emoji
// sequences; text beyond that per character (stacked combining marks) is cut
// at the cap instead.
constexpr qsizetype kBytesPerCharacter = 64;
constexpr qsizetype kMinimumCap = 64 * 1024;

// The length of bytes without a UTF-8 sequence cut short at the end, which
// the next bytes may still complete.
qsizetype completeLength(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes.at(size - back));
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? size - back : size;
    }
    return size;
}

} // namespace

OutputPrefix::OutputPrefix(qsizetype characters)
    : m_limit(characters)
    , m_byteCap(std::max(characters * kBytesPerCharacter, kMinimumCap))
    // More than `characters` characters need at least one byte more.
    , m_nextCheck(characters + 1)
{
}

void OutputPrefix::append(QByteArrayView bytes)
{
    m_total += bytes.size();
    if (m_full || bytes.isEmpty())
        return;
    const qsizetype room = m_byteCap - m_bytes.size();
    m_bytes.append(bytes.first(std::min(room, bytes.size())));
    if (m_bytes.size() >= m_nextCheck || m_bytes.size() >= m_byteCap)
        check();
}

// Checks only when the kept bytes have doubled since the last check, so the
// scans add up to a small multiple of the bytes kept.
void OutputPrefix::check()
{
    const QString text = QString::fromUtf8(m_bytes.first(completeLength(m_bytes)));
    if (Graphemes::exceeds(text, m_limit)) {
        // A character has begun after the last one kept, so those kept are
        // complete: later bytes cannot extend them.
        m_text = Graphemes::prefix(text, m_limit);
    } else if (m_bytes.size() >= m_byteCap) {
        m_text = Graphemes::prefix(QString::fromUtf8(m_bytes), m_limit);
    } else {
        m_nextCheck = m_bytes.size() * 2;
        return;
    }
    m_full = true;
    m_bytes = QByteArray();
}

QString OutputPrefix::text() const
{
    if (m_full)
        return m_text;
    return Graphemes::prefix(QString::fromUtf8(m_bytes), m_limit);
}

} // namespace wexa
