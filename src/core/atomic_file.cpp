/*
 * Replaces a file by filling a temporary one in the same folder, syncing it and renaming it over
 * the target. open() must come first, since append() and commit() answer EBADF without a
 * descriptor. A system call that fails after that goes through failed(), which drops the
 * descriptor and the temporary file, so open() can start afresh.
 */
#include "core/atomic_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace wexa {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

AtomicFile::AtomicFile(QString path)
    : m_path(std::move(path))
{
}

AtomicFile::~AtomicFile() { discard(); }

std::optional<QString> AtomicFile::open()
{
    discard();
    // A short name of its own: the final name may already be as long as the
    // file system allows.
    QByteArray name = QFile::encodeName(QFileInfo(m_path).absolutePath()) + "/.wexa-XXXXXX";
    // O_CREAT | O_EXCL and mode 0600: a name that exists already, a link
    // included, is never opened.
    m_descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_descriptor < 0)
        return systemReason(errno);
    // Stored only once the file exists, so discard() never unlinks a name that was not created
    // here.
    m_temporary = name;
    m_size = 0;
    return std::nullopt;
}

std::optional<QString> AtomicFile::append(QByteArrayView bytes)
{
    if (m_descriptor < 0)
        return systemReason(EBADF);
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return failed();
        }
        // write() may take less than asked: if 4 of 10 bytes go out, the next pass starts at
        // offset 4 with 6 left.
        at += written;
        left -= written;
        m_size += written;
    }
    return std::nullopt;
}

std::optional<QString> AtomicFile::commit()
{
    if (m_descriptor < 0)
        return systemReason(EBADF);
    // Without this, a crash after the rename could leave the final name on incomplete data.
    if (::fsync(m_descriptor) != 0)
        return failed();
    // Given up before close(), so that discard() cannot close the same number twice if close()
    // reports an error.
    const int descriptor = std::exchange(m_descriptor, -1);
    if (::close(descriptor) != 0)
        return failed();
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0)
        return failed();
    m_temporary.clear();
    return std::nullopt;
}

std::optional<QString> AtomicFile::failed()
{
    // Saved first, because the calls in discard() may overwrite errno.
    const int error = errno;
    discard();
    return systemReason(error);
}

void AtomicFile::discard()
{
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

std::optional<QString> AtomicFile::write(const QString& path, const QByteArray& bytes)
{
    AtomicFile file(path);
    if (std::optional<QString> problem = file.open())
        return problem;
    if (std::optional<QString> problem = file.append(bytes))
        return problem;
    return file.commit();
}

} // namespace wexa
