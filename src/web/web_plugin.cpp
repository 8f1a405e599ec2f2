#include "web/web_plugin.h"

#include "web/browser_tool.h"
#include "web/web_dialog_sign_in.h"

namespace wexa {

std::unique_ptr<WebSignIn> WebPlugin::createDialogSignIn(const QString& callbackScheme, const QString& title)
{
    return std::make_unique<WebDialogSignIn>(callbackScheme, title);
}

std::unique_ptr<WebBrowser> WebPlugin::createBrowser(const WebBrowser::Folders& folders, Clock& clock)
{
    return std::make_unique<BrowserTool>(folders, clock);
}

} // namespace wexa
