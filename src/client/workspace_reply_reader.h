#pragma once

#include "client/line_reader.h"

#include <QString>

#include <functional>

namespace wexa {

// Reads the streamed reply of a workspace turn: the assistant's text, then,
// after the first document marker, the document or the changed parts of it.
// After every line both callbacks get the whole text so far (the reply
// trimmed, the document exactly as it came after the marker); onDocument is
// only called once the marker has arrived.
//
// Each line costs work in proportion to its own length: the texts are grown
// in place, the marker is looked for in the new line only (it cannot span
// lines, and an earlier line held none), and the reply's trailing white
// space is held apart instead of trimming the whole text again.
class WorkspaceReplyReader {
public:
    using TextCallback = std::function<void(QString)>;

    static inline const QString kDocumentMarker = QStringLiteral("@@@WEXA_DOCUMENT@@@");

    WorkspaceReplyReader(TextCallback onReply, TextCallback onDocument);

    // The next bytes of the body; every line they complete reaches the callbacks.
    void feed(QByteArrayView bytes);
    // The body ended: a last line without a terminator reaches the callbacks.
    void finish();

private:
    void readLine(QByteArrayView bytes);
    void growReply(QStringView text);

    TextCallback m_onReply;
    TextCallback m_onDocument;
    LineReader m_lines;
    bool m_inDocument = false;
    QString m_reply; // trimmed at both ends
    QString m_replyTail; // white space after m_reply, kept until more text follows
    QString m_document;
};

} // namespace wexa
