#include "core/atomic_file.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace wexa {

std::optional<QString> AtomicFile::write(const QString& path, const QByteArray& bytes)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status { };
    if (::lstat(encoded.constData(), &status) == 0 && S_ISLNK(status.st_mode)
        && ::unlink(encoded.constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace wexa
