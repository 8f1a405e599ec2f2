#include "web/web_plugin.h"

#include "web/browser_tool.h"
#include "web/web_dialog_sign_in.h"
#include "web/web_document_view.h"
#include "web/web_signature_editor.h"

#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QQuickWindow>

namespace wexa {

namespace {
Q_LOGGING_CATEGORY(lcWeb, "wexa.web", QtInfoMsg)
} // namespace

// Loaded before anything of the engine exists, which is the last moment the
// engine still takes a scheme: without it, catching a sign-in page's way back
// logs a warning on every sign-in.
WebPlugin::WebPlugin()
{
    WebDialogSignIn::registerScheme(kAppCallbackScheme);
    // The client made the shared OpenGL context before loading the plug-in
    // when the display offers OpenGL. Without it the engine's views, drawn
    // through OpenGL by default, get no surface and crash when shown: they
    // are drawn in software instead, before the first of them exists.
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid()) {
        qCInfo(lcWeb, "no OpenGL on this display: web pages are drawn in software");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

std::unique_ptr<WebSignIn> WebPlugin::createDialogSignIn(const QString& callbackScheme, const QString& title)
{
    return std::make_unique<WebDialogSignIn>(callbackScheme, title);
}

SignatureEditor* WebPlugin::createSignatureEditor(
    std::function<void(const QString& html)> edited, QWidget* parent)
{
    return new WebSignatureEditor(std::move(edited), parent);
}

DocumentView* WebPlugin::createDocumentView(UrlOpener& opener, QWidget* parent)
{
    return new WebDocumentView(opener, parent);
}

std::unique_ptr<WebBrowser> WebPlugin::createBrowser(const WebBrowser::Folders& folders, Clock& clock)
{
    return std::make_unique<BrowserTool>(folders, clock);
}

} // namespace wexa
