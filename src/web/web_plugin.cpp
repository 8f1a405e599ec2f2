#include "web/web_plugin.h"

#include "web/web_dialog_sign_in.h"
#include "web/web_signature_editor.h"

namespace wexa {

std::unique_ptr<WebSignIn> WebPlugin::createDialogSignIn(const QString& callbackScheme, const QString& title)
{
    return std::make_unique<WebDialogSignIn>(callbackScheme, title);
}

SignatureEditor* WebPlugin::createSignatureEditor(
    std::function<void(const QString& html)> edited, QWidget* parent)
{
    return new WebSignatureEditor(std::move(edited), parent);
}

} // namespace wexa
