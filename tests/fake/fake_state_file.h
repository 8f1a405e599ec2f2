#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace wexa::fake {

// The JSON file in which wexa-local-service keeps its services' state across
// restarts: read at start, replaced atomically (readable by the user only)
// each time the state has changed, so a killed process loses nothing that a
// client saw answered.
class FakeStateFile {
public:
    explicit FakeStateFile(QString path);

    // The saved state: an empty object when there is no file yet, nothing
    // when it cannot be read or holds no JSON object.
    std::optional<QJsonObject> read() const;
    // Moves an unreadable file aside (FILE.unreadable) so a new one can start.
    bool setAside() const;
    // Takes a snapshot and writes it unless it equals the last one written.
    // Safe to call from several threads: snapshots are taken and written in
    // turn. False when writing failed.
    bool save(const std::function<QJsonObject()>& snapshot);

private:
    QString m_path;
    std::mutex m_mutex;
    QByteArray m_written;
};

} // namespace wexa::fake
