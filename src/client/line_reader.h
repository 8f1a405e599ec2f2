#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>

namespace wexa {

// Cuts a byte stream into lines as its pieces arrive. A line ends at "\n"
// (a "\r" just before it goes too); blank lines are lines. Each byte is
// looked at once: only the unterminated rest of the stream is kept between
// pieces, and a new piece is searched from where the last search stopped.
class LineReader {
public:
    using LineHandler = std::function<void(QByteArrayView)>;

    // Calls onLine for every line this piece completes, in order. The view
    // is only valid during the call, and onLine must not feed this reader.
    void feed(QByteArrayView piece, const LineHandler& onLine);

    // The end of the stream: its last line when that had no terminator.
    std::optional<QByteArray> finish();

private:
    QByteArray m_rest; // holds no "\n"
};

} // namespace wexa
