#include "client/workspace_reply_reader.h"

namespace wexa {

WorkspaceReplyReader::WorkspaceReplyReader(TextCallback onReply, TextCallback onDocument)
    : m_onReply(std::move(onReply))
    , m_onDocument(std::move(onDocument))
{
}

void WorkspaceReplyReader::feed(QByteArrayView bytes)
{
    m_lines.feed(bytes, [this](QByteArrayView line) { readLine(line); });
}

void WorkspaceReplyReader::finish()
{
    if (const std::optional<QByteArray> last = m_lines.finish())
        readLine(*last);
}

void WorkspaceReplyReader::readLine(QByteArrayView bytes)
{
    const QString line = QString::fromUtf8(bytes);
    if (m_inDocument) {
        m_document.append(line);
        m_document.append(QLatin1Char('\n'));
    } else if (const qsizetype marker = line.indexOf(kDocumentMarker); marker >= 0) {
        growReply(QStringView(line).first(marker));
        m_replyTail.clear();
        m_document = line.sliced(marker + kDocumentMarker.size());
        m_document.append(QLatin1Char('\n'));
        m_inDocument = true;
    } else {
        growReply(line);
        growReply(u"\n");
    }
    if (m_onReply)
        m_onReply(m_reply);
    if (m_inDocument && m_onDocument)
        m_onDocument(m_document);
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
    m_reply.append(m_replyTail);
    m_reply.append(text.first(end));
    m_replyTail = text.sliced(end).toString();
}

} // namespace wexa
