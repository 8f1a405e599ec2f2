#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace wexa {

// A file written whole or not at all: readers see the old file or the new
// one. The bytes go to a new temporary file beside the name (made with
// O_EXCL, readable by the user alone), which is then renamed over the name.
// A rename replaces whatever is in the name's place, a symbolic link
// included, and never follows it, even one swapped in while the file is
// written: nothing outside the folder is ever written.
//
// Written in pieces (a download as it arrives): open(), append() as often
// as needed, then commit(). One that is destroyed uncommitted, or fails,
// removes its temporary file and leaves the name as it was.
class AtomicFile {
public:
    explicit AtomicFile(QString path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Each gives why it failed, or nothing when it succeeded.
    std::optional<QString> open();
    std::optional<QString> append(QByteArrayView bytes);
    std::optional<QString> commit();
    // Bytes appended so far.
    qint64 size() const { return m_size; }

    // The whole file at once.
    static std::optional<QString> write(const QString& path, const QByteArray& bytes);

private:
    std::optional<QString> failed();
    void discard();

    QString m_path;
    QByteArray m_temporary; // the temporary file's name, while it exists
    int m_descriptor = -1;
    qint64 m_size = 0;
};

} // namespace wexa
