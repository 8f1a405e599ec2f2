/*
 * Finds a MIME type from the text after the last dot.
 */
#include "client/file_type.h"

#include <QMimeDatabase>

namespace wexa {

QByteArray FileType::forName(const QString& name)
{
    // No dot gives -1 and a leading one, as in ".profile", 0; neither counts as an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return "application/octet-stream";
    static const QMimeDatabase database;
    // "a.tar.gz" is looked up as "file.gz".
    const QMimeType type
        = database.mimeTypeForFile(QStringLiteral("file") + name.sliced(dot), QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return "application/octet-stream";
    return type.name().toUtf8();
}

} // namespace wexa
