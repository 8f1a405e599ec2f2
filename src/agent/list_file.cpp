/*
 * Reads a list file whole and replaces it whole. Before a replacement, content that can't be read
 * or decoded is renamed out of the way, and if that fails nothing is written.
 */
#include "agent/list_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace wexa {

ListFile::ListFile(QString path)
    : m_path(std::move(path))
{
}

std::optional<QByteArray> ListFile::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

ListWrite ListFile::replace(const QByteArray& content, const Check& decodes) const
{
    ListWrite outcome;
    const QFileInfo existing(m_path);
    // exists() follows links, so a dangling link is caught only by the second test.
    if (existing.exists() || existing.isSymLink()) {
        const std::optional<QByteArray> bytes = read();
        if (!bytes || !decodes(*bytes)) {
            outcome.keptAside = moveAside();
            if (!outcome.keptAside)
                return outcome;
        }
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the old list whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return outcome;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return outcome;
    }
    outcome.written = file.commit();
    return outcome;
}

std::optional<QString> ListFile::moveAside() const
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = m_path + QStringLiteral(".unreadable-") + stamp;
    // Moves within the same second share a stamp, so the second one ends in "-1", and so on up to
    // "-99".
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target = attempt == 0 ? base : base + QLatin1Char('-') + QString::number(attempt);
        if (QFileInfo::exists(target))
            continue;
        if (QFile::rename(m_path, target))
            return target;
    }
    return std::nullopt;
}

} // namespace wexa
