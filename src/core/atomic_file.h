#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace wexa {

// A file written whole or not at all: readers see the old file or the new
// one. A symbolic link in the file's place is removed first rather than
// followed (QSaveFile writes through one), so nothing outside the folder is
// written.
class AtomicFile {
public:
    // Why it could not be written, or nothing when it was.
    static std::optional<QString> write(const QString& path, const QByteArray& bytes);
};

} // namespace wexa
