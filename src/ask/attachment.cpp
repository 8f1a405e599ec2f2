#include "ask/attachment.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace wexa {

QByteArray Attachment::typeForName(const QString& name)
{
    // By extension only: the database would otherwise guess from whole names
    // such as "README".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return "application/octet-stream";
    static const QMimeDatabase database;
    const QMimeType type
        = database.mimeTypeForFile(QStringLiteral("file") + name.sliced(dot), QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return "application/octet-stream";
    return type.name().toUtf8();
}

std::optional<WexaAPI::Upload> Attachment::read(const QUrl& file)
{
    if (!file.isLocalFile())
        return std::nullopt;
    QFile source(file.toLocalFile());
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return std::nullopt;
    const QString name = QFileInfo(source.fileName()).fileName();
    return WexaAPI::Upload { name, typeForName(name), std::move(bytes) };
}

} // namespace wexa
