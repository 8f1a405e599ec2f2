#pragma once

#include "client/line_reader.h"

#include <QString>

#include <optional>

namespace wexa {

// Reads the streamed reply of a workspace turn: the assistant's text, then,
// after the first document marker, the document or the changed parts of it.
// The body goes in as bytes; its lines are taken one at a time, each growing
// the two texts: the reply so far (trimmed) and, once the marker has come,
// the document part so far, exactly as it came after the marker.
//
// The reader hands out no copies: its owner looks at the texts when it
// wants them. Each line costs work in proportion to its own length: the
// texts are grown in place, the marker is looked for in the new line only
// (it cannot span lines, and an earlier line held none), and the reply's
// trailing white space is held apart instead of trimming the whole text.
class WorkspaceReplyReader {
public:
    static inline const QString kDocumentMarker = QStringLiteral("@@@WEXA_DOCUMENT@@@");

    // What one line changed.
    struct Line {
        bool replyGrew = false; // a line of white space leaves the trimmed reply as it was
        bool documentGrew = false; // every line after the marker, the marker's own included
    };

    // The next bytes of the body.
    void feed(QByteArrayView bytes);
    // The body ended: a last line without a terminator becomes readable.
    void finish();
    // Takes the next complete line into the texts; nothing when no whole
    // line is waiting.
    std::optional<Line> readLine();
    // Once every complete line has been read, the bytes of the line still
    // without its end.
    qsizetype unreadBytes() const { return m_lines.unreadBytes(); }

    const QString& reply() const { return m_reply; }
    bool hasDocument() const { return m_inDocument; }
    const QString& document() const { return m_document; }

private:
    void growReply(QStringView text);

    LineReader m_lines;
    bool m_inDocument = false;
    QString m_reply; // trimmed at both ends
    QString m_replyTail; // white space after m_reply, kept until more text follows
    QString m_document;
};

} // namespace wexa
