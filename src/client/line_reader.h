#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <optional>

namespace wexa {

// Cuts a UTF-8 byte stream into lines of text as its pieces arrive.
//
// Lines are cut on the byte "\n", which never occurs inside a UTF-8
// sequence, and each whole line is decoded on its own. So however the
// network cut the stream, the lines are the same as for the stream in one
// piece, invalid bytes included: each becomes U+FFFD where it stands, and an
// incomplete sequence at the very end of the stream ends its line as U+FFFD
// instead of being lost. (A decoder fed the pieces as they come would carry
// a half sequence over and, in Qt 6.4, swallow the byte after it.)
//
// A byte order mark is dropped only at the very start of the stream; a
// U+FEFF anywhere later, the start of a line included, is text.
//
// A line ends at "\n" (a "\r" just before it goes too); blank lines are
// lines. Each byte is looked at once: only the unread rest is kept between
// pieces, and a search goes on from where the last one stopped.
class LineReader {
public:
    // The next bytes of the stream.
    void feed(QByteArrayView bytes);
    // The end of the stream: a last line without "\n" becomes readable.
    void finish();

    // The next complete line, or nothing until more bytes (or the end)
    // arrive. The view is valid until the next call of any member.
    std::optional<QStringView> next();
    // Bytes fed and not yet handed out as lines: once every complete line
    // has been read, the line still without its end.
    qsizetype unreadBytes() const { return m_bytes.size() - m_lineStart; }

private:
    QStringDecoder m_decoder { QStringDecoder::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom };
    QByteArray m_bytes; // the unread rest of the stream
    qsizetype m_lineStart = 0; // where the next line starts in m_bytes
    qsizetype m_searchFrom = 0; // no "\n" before this
    QString m_line; // the line last handed out
    bool m_atStreamStart = true;
    bool m_ended = false;
};

} // namespace wexa
