/*
 * Holds one JSON object on disk: read() tells a missing file from a bad one, setAside() clears a
 * bad one away, and save() rewrites the file only when the bytes change.
 */
#include "fake_state_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace wexa::fake {

FakeStateFile::FakeStateFile(QString path)
    : m_path(std::move(path))
{
}

std::optional<QJsonObject> FakeStateFile::read() const
{
    QFile file(m_path);
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

bool FakeStateFile::setAside() const
{
    const QString aside = m_path + QStringLiteral(".unreadable");
    // QFile::rename() does not overwrite, so an older copy must go first.
    QFile::remove(aside);
    return QFile::rename(m_path, aside);
}

bool FakeStateFile::save(const std::function<QJsonObject()>& snapshot)
{
    std::lock_guard lock(m_mutex);
    const QByteArray bytes = QJsonDocument(snapshot()).toJson(QJsonDocument::Indented);
    if (bytes == m_written)
        return true;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    // Remembered only after the commit, so a failed save is tried again next time.
    m_written = bytes;
    return true;
}

} // namespace wexa::fake
