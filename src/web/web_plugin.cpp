#include "web/web_plugin.h"

#include "web/web_dialog_sign_in.h"
#include "web/web_document_view.h"

namespace wexa {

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
