/*
 * Hands out the installed browser, or a stand-by whose answers have an empty page and a failure
 * set.
 */
#include "platform/web_browser.h"

namespace wexa {

namespace {

class UnavailableBrowser : public WebBrowser {
public:
    QCoro::Task<Outcome> read(QString) override { co_return Outcome { {}, kUnavailable }; }
    QCoro::Task<Outcome> fields(QString) override { co_return Outcome { {}, kUnavailable }; }
    void forgetWebsiteData() override { }
};

WebBrowser* installedBrowser = nullptr;

} // namespace

WebBrowser& WebBrowser::instance()
{
    static UnavailableBrowser unavailable;
    return installedBrowser ? *installedBrowser : unavailable;
}

// Only the pointer is stored and nothing here deletes it, so the browser must outlive its
// installation.
void WebBrowser::setInstance(WebBrowser* browser) { installedBrowser = browser; }

} // namespace wexa
