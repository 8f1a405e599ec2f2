/*
 * Puts off loading the web plug-in until a page is read or its fields are asked for, then passes
 * each call to the real browser. Without one, both requests answer kUnavailable.
 */
#include "platform/deferred_web_browser.h"

#include "platform/browser_engine_preferences.h"
#include "platform/web_components.h"

#include <QDir>

namespace wexa {

DeferredWebBrowser::DeferredWebBrowser(Folders folders, Clock& clock)
    : m_folders(std::move(folders))
    , m_clock(clock)
{
}

DeferredWebBrowser::~DeferredWebBrowser() = default;

WebBrowser* DeferredWebBrowser::browser()
{
    // One attempt only: after a failed load, m_tried makes later calls return null without loading
    // again.
    if (!m_browser && !m_tried) {
        m_tried = true;
        if (WebComponents* web = WebComponents::load())
            m_browser = web->createBrowser(m_folders, m_clock);
    }
    return m_browser.get();
}

QCoro::Task<WebBrowser::Outcome> DeferredWebBrowser::read(QString address)
{
    WebBrowser* real = browser();
    if (!real)
        co_return Outcome { {}, kUnavailable };
    co_return co_await real->read(std::move(address));
}

QCoro::Task<WebBrowser::Outcome> DeferredWebBrowser::fields(QString address)
{
    WebBrowser* real = browser();
    if (!real)
        co_return Outcome { {}, kUnavailable };
    co_return co_await real->fields(std::move(address));
}

void DeferredWebBrowser::forgetWebsiteData()
{
    // Looks at m_browser directly, since browser() would start the engine just to clear its data.
    if (m_browser) {
        m_browser->forgetWebsiteData();
        return;
    }
    // An empty path makes QDir mean the current directory, which would then be deleted with its
    // contents.
    if (!m_folders.websiteData.isEmpty())
        QDir(m_folders.websiteData).removeRecursively();
    // An earlier run's browser left them where the engine puts them.
    BrowserEnginePreferences::remove();
}

} // namespace wexa
