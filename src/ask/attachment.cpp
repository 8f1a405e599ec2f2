/*
 * Turns a local file's URL into an upload held wholly in memory, giving up without a value at the
 * first step that fails.
 */
#include "ask/attachment.h"

#include "client/file_type.h"

#include <QFile>
#include <QFileInfo>

namespace wexa {

std::optional<AskClient::Upload> Attachment::read(const QUrl& file)
{
    if (!file.isLocalFile())
        return std::nullopt;
    QFile source(file.toLocalFile());
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = source.readAll();
    // A read broken off midway still returns the bytes it got, so only error() tells a whole file
    // from a truncated one.
    if (source.error() != QFileDevice::NoError)
        return std::nullopt;
    const QString name = QFileInfo(source.fileName()).fileName();
    return AskClient::Upload { name, FileType::forName(name), std::move(bytes) };
}

} // namespace wexa
