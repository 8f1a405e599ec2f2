#include "platform/web_components.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPluginLoader>

namespace wexa {

namespace {

Q_LOGGING_CATEGORY(lcWeb, "wexa.web")

// The plug-in beside the build's executables, else where `cmake --install`
// puts it: <prefix>/lib/wexa/libwexa_web.so next to <prefix>/bin/wexa.
QStringList candidates()
{
    QStringList paths;
#ifdef WEXA_WEB_PLUGIN_BUILD_PATH
    paths.append(QStringLiteral(WEXA_WEB_PLUGIN_BUILD_PATH));
#endif
    paths.append(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/wexa/libwexa_web.so")));
    return paths;
}

} // namespace

WebComponents* WebComponents::load()
{
    static WebComponents* loaded = []() -> WebComponents* {
        for (const QString& path : candidates()) {
            if (!QFileInfo::exists(path))
                continue;
            QPluginLoader loader(path);
            if (auto* components = qobject_cast<WebComponents*>(loader.instance()))
                return components;
            qCWarning(lcWeb, "the web plug-in %s did not load: %s", qPrintable(path),
                qPrintable(loader.errorString()));
            return nullptr;
        }
        qCWarning(lcWeb, "the web plug-in is not installed; web pages cannot be shown");
        return nullptr;
    }();
    return loaded;
}

} // namespace wexa
