#include "web/web_plugin.h"

#include "web/web_dialog_sign_in.h"
#include "web/web_document_view.h"

namespace wexa {

// Loaded before anything of the engine exists, which is the last moment the
// engine still takes a scheme: without it, catching a sign-in page's way back
// logs a warning on every sign-in.
WebPlugin::WebPlugin() { WebDialogSignIn::registerScheme(kAppCallbackScheme); }

std::unique_ptr<WebSignIn> WebPlugin::createDialogSignIn(const QString& callbackScheme, const QString& title)
{
    return std::make_unique<WebDialogSignIn>(callbackScheme, title);
}

} // namespace wexa

namespace wexa {

DocumentView* WebPlugin::createDocumentView(UrlOpener& opener, QWidget* parent)
{
    return new WebDocumentView(opener, parent);
}

} // namespace wexa
