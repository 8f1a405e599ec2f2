#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <optional>

namespace wexa {

// Cuts a UTF-8 byte stream into lines of text as its pieces arrive.
//
// The stream is decoded once, by one decoder for the whole stream: a
// character cut between two pieces comes out whole, and a byte order mark is
// dropped only at the very start of the stream; a U+FEFF anywhere later,
// the start of a line included, is text. (Decoding each line on its own
// would drop a U+FEFF at the start of every line.)
//
// A line ends at "\n" (a "\r" just before it goes too); blank lines are
// lines. Each character is looked at once: only the unread rest is kept
// between pieces, and a search goes on from where the last one stopped.
class LineReader {
public:
    // The next bytes of the stream.
    void feed(QByteArrayView bytes);
    // The end of the stream: a last line without "\n" becomes readable.
    void finish();

    // The next complete line, or nothing until more bytes (or the end)
    // arrive. The view is valid until the next call of any member.
    std::optional<QStringView> next();

private:
    QStringDecoder m_decoder { QStringDecoder::Utf8 };
    QString m_text; // the unread rest of the stream
    qsizetype m_lineStart = 0; // where the next line starts in m_text
    qsizetype m_searchFrom = 0; // no "\n" before this
    bool m_ended = false;
};

} // namespace wexa
