#include "web/web_plugin.h"

#include "web/browser_tool.h"
#include "web/web_dialog_sign_in.h"
#include "web/web_document_view.h"
#include "web/web_signature_editor.h"

namespace wexa {

// Loaded before anything of the engine exists, which is the last moment the
// engine still takes a scheme: without it, catching a sign-in page's way back
// logs a warning on every sign-in.
WebPlugin::WebPlugin() { WebDialogSignIn::registerScheme(kAppCallbackScheme); }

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
