#include "agent/agent_folder.h"

#include "core/profile.h"

#include <QDir>
#include <QFileDevice>
#include <QStandardPaths>

namespace wexa {

QString AgentFolder::location(const Profile& profile)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + profile.agentFolderName();
}

QString AgentFolder::path()
{
    // Read every time rather than once: it is cheap, and follows the data
    // folder when a test points XDG_DATA_HOME somewhere else.
    const QString folder = location(Profile::current());
    QDir dir(folder);
    if (!dir.exists()) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

QString AgentFolder::file(const QString& name) { return path() + QLatin1Char('/') + name; }

} // namespace wexa
