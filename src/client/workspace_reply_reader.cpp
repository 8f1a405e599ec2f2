/*
 * Splits a streamed reply into reply text and document text. Bytes go in through feed(), and
 * readLine() takes one line per call until it returns nothing; after finish() it is called again
 * for an unterminated last line. Lines grow the reply until the marker is seen, then the document.
 */
#include "client/workspace_reply_reader.h"

namespace wexa {

void WorkspaceReplyReader::feed(QByteArrayView bytes) { m_lines.feed(bytes); }

void WorkspaceReplyReader::finish() { m_lines.finish(); }

std::optional<WorkspaceReplyReader::Line> WorkspaceReplyReader::readLine()
{
    const std::optional<QStringView> next = m_lines.next();
    if (!next)
        return std::nullopt;
    const QStringView line = *next;
    // The reply is only ever appended to, so comparing sizes tells whether this line grew it.
    const qsizetype replySize = m_reply.size();
    if (m_inDocument) {
        m_document.append(line);
        m_document.append(QLatin1Char('\n'));
    } else if (const qsizetype marker = line.indexOf(kDocumentMarker); marker >= 0) {
        // Text before the marker still belongs to the reply; the tail is then dropped because no
        // reply text can follow.
        growReply(line.first(marker));
        m_replyTail.clear();
        m_document = line.sliced(marker + kDocumentMarker.size()).toString();
        m_document.append(QLatin1Char('\n'));
        m_inDocument = true;
    } else {
        growReply(line);
        growReply(u"\n");
    }
    return Line { m_reply.size() != replySize, m_inDocument };
}

void WorkspaceReplyReader::growReply(QStringView text)
{
    if (m_reply.isEmpty()) {
        qsizetype start = 0;
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        text = text.sliced(start);
    }
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    if (end == 0) {
        if (!m_reply.isEmpty())
            m_replyTail.append(text);
        return;
    }
    // "Hi " leaves the reply "Hi" and the tail " "; the line end makes the tail " \n"; "there"
    // then gives "Hi \nthere".
    m_reply.append(m_replyTail);
    m_reply.append(text.first(end));
    m_replyTail = text.sliced(end).toString();
}

} // namespace wexa
