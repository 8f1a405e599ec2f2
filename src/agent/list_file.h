#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace wexa {

// What became of a write of one of the agent's lists.
struct ListWrite {
    bool written = false;
    // Where the earlier file went when it could not be read: it is moved
    // aside, never overwritten, so one typo does not erase the whole list.
    std::optional<QString> keptAside;
};

// One of the agent's JSON list files ("tools.json", "grants.json"), replaced
// atomically: a reader sees the old list or the new one, never a part.
class ListFile {
public:
    using Check = std::function<bool(const QByteArray&)>;

    explicit ListFile(QString path);

    const QString& path() const { return m_path; }

    // The file's bytes; nothing when it is missing or cannot be read.
    std::optional<QByteArray> read() const;

    // Replaces the file with content. When a file is there that cannot be
    // read, or whose bytes decodes() refuses, it is first renamed to
    // "<name>.unreadable-<UTC time>" in the same folder; when that fails,
    // nothing is written.
    ListWrite replace(const QByteArray& content, const Check& decodes) const;

private:
    std::optional<QString> moveAside() const;

    QString m_path;
};

} // namespace wexa
