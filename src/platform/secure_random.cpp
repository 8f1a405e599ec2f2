/*
 * Fills a buffer with random bytes from the Linux kernel.
 */
#include "platform/secure_random.h"

#include <sys/random.h>

#include <cerrno>

namespace wexa {

std::optional<QByteArray> secureRandomBytes(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < count) {
        // May return fewer bytes than asked, so the loop continues from filled.
        const ssize_t got = getrandom(bytes.data() + filled, size_t(count - filled), 0);
        if (got < 0) {
            // A signal interrupted the call before it delivered anything.
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        filled += got;
    }
    return bytes;
}

} // namespace wexa
