#include "platform/web_components.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPluginLoader>

// QtGui's context that every OpenGL context of the process shares with; no
// public header declares it, the web engine reads it the same way.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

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

// The web engine shares its textures with the views through the global
// shared OpenGL context, which must exist before the engine's library loads.
// It is made here rather than at start-up, where it would load the desktop's
// OpenGL stack before any web page is wanted. Without OpenGL (remote X, no
// GLX) it stays an empty context, as Qt leaves it when it cannot make one at
// start-up, and the plug-in draws its pages in software.
void shareOpenGL()
{
    if (qt_gl_global_share_context())
        return; // made at start-up (Qt::AA_ShareOpenGLContexts)
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    // False, and silent, when the platform has no OpenGL at all: creating a
    // context there would only log that it cannot.
    if (QOpenGLContext::supportsThreadedOpenGL())
        context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

WebComponents* WebComponents::load()
{
    static WebComponents* loaded = []() -> WebComponents* {
        shareOpenGL();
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
