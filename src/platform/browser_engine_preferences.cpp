/*
 * Finds and deletes the preferences file the web engine keeps under the application's data folder.
 */
#include "platform/browser_engine_preferences.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace wexa {

QString BrowserEnginePreferences::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/QtWebEngine/")
        + kStorageName;
}

void BrowserEnginePreferences::remove(const QString& folder)
{
    const QString where = folder.isEmpty() ? defaultFolder() : folder;
    QFile::remove(QDir(where).filePath(QStringLiteral("user_prefs.json")));
    // rmdir fails on a folder that still holds something, which leaves other files untouched.
    QDir().rmdir(where);
}

} // namespace wexa
