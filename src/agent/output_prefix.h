#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace wexa {

// The beginning of a program's output stream, decoded as UTF-8 (invalid
// sequences replaced): keeps only the bytes its first `characters`
// user-perceived characters need, so a program that writes gigabytes costs a
// few hundred kilobytes. Everything else is counted and dropped.
class OutputPrefix {
public:
    explicit OutputPrefix(qsizetype characters);

    void append(QByteArrayView bytes);
    // Counts bytes that were read and dropped without looking at them, once
    // wantsMore() is false.
    void discard(qint64 count) { m_total += count; }
    // Whether more bytes could still change text().
    bool wantsMore() const { return !m_full; }
    bool isEmpty() const { return m_total == 0; }
    qint64 byteCount() const { return m_total; }
    // At most `characters` characters from the start of the stream.
    QString text() const;

private:
    void check();

    qsizetype m_limit;
    qsizetype m_byteCap;
    qsizetype m_nextCheck;
    QByteArray m_bytes;
    QString m_text; // final once m_full
    qint64 m_total = 0;
    bool m_full = false;
};

} // namespace wexa
