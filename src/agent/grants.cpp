#include "agent/grants.h"

#include "agent/agent_folder.h"
#include "client/json_decode.h"
#include "core/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace wexa {

namespace {

// realpath(3) of an existing path; nothing when any part of it is missing or
// cannot be searched.
std::optional<QString> realPath(const QString& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved))
        return std::nullopt;
    return QFile::decodeName(resolved);
}

bool isMissing(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT;
}

// The path with every link resolved, allowing a tail that does not exist yet
// (a file a program is asked to create).
std::optional<QString> resolveTarget(const QString& path)
{
    const QString absolute
        = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    const QStringList names = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    for (qsizetype kept = names.size(); kept >= 0; --kept) {
        const QString prefix = QLatin1Char('/') + names.first(kept).join(QLatin1Char('/'));
        const std::optional<QString> resolved = realPath(prefix);
        if (!resolved)
            continue;
        const QStringList rest = names.sliced(kept);
        if (rest.isEmpty())
            return resolved;
        // The first missing name must be truly absent: a dangling link or an
        // unsearchable folder would hide where the program really writes.
        if (!QFileInfo(*resolved).isDir() || !isMissing(prefix + QLatin1Char('/') + rest.first()))
            return std::nullopt;
        QStringList tail;
        for (const QString& name : rest) {
            if (name == QLatin1String(".."))
                return std::nullopt;
            if (name != QLatin1String("."))
                tail.append(name);
        }
        QString result = *resolved;
        if (!result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
        return result + tail.join(QLatin1Char('/'));
    }
    return std::nullopt;
}

bool isInside(const QString& target, const QString& folder)
{
    if (target == folder)
        return true;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return target.startsWith(prefix);
}

// The folders whose files decide what the agent and the client do: the
// agent's lists (this profile's and the default profile's), the client's
// settings and its data, for every profile. A program that could write there
// could declare a tool of its choosing, so no grant reaches inside.
QStringList ownFolders()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return { AgentFolder::location(Profile::current()), AgentFolder::location(Profile()),
        config + QLatin1Char('/') + Profile::organizationName(),
        data + QLatin1Char('/') + Profile::organizationName() };
}

bool isOwnFolder(const QString& target)
{
    for (const QString& folder : ownFolders()) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        // Both as written and resolved: the data folder may lie behind a link.
        if (isInside(target, QDir::cleanPath(folder)))
            return true;
        if (const std::optional<QString> resolved = resolveTarget(folder);
            resolved && isInside(target, *resolved))
            return true;
    }
    return false;
}

QStringList readPaths()
{
    const std::optional<QByteArray> bytes = ListFile(Grants::store()).read();
    if (!bytes)
        return {};
    return Grants::decodeList(*bytes).value_or(QStringList {});
}

ListWrite writePaths(const QStringList& paths)
{
    return ListFile(Grants::store())
        .replace(QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact),
            [](const QByteArray& bytes) { return Grants::decodeList(bytes).has_value(); });
}

} // namespace

QString Grants::store() { return AgentFolder::file(QStringLiteral("grants.json")); }

std::optional<QStringList> Grants::decodeList(const QByteArray& bytes)
{
    return decodeJson<QStringList>(bytes);
}

QStringList Grants::folders() { return readPaths(); }

ListWrite Grants::add(const QString& folder)
{
    QStringList paths = readPaths();
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!paths.contains(path))
        paths.append(path);
    return writePaths(paths);
}

ListWrite Grants::remove(const QString& path)
{
    QStringList paths = readPaths();
    paths.removeAll(path);
    return writePaths(paths);
}

std::optional<QString> Grants::permits(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
    const std::optional<QString> target = resolveTarget(path);
    if (!target || isOwnFolder(*target))
        return std::nullopt;
    for (const QString& granted : readPaths()) {
        if (!QDir::isAbsolutePath(granted))
            continue;
        const std::optional<QString> folder = realPath(granted);
        if (!folder || !QFileInfo(*folder).isDir())
            continue;
        if (isInside(*target, *folder))
            return target;
    }
    return std::nullopt;
}

} // namespace wexa
