#pragma once

#include "platform/web_browser.h"

#include <memory>

namespace wexa {

class Clock;

// The hidden browser as the application holds it: the web plug-in is loaded,
// and the browser made, by the first page asked for, so no web engine runs
// before then. Forgetting website data needs no engine.
class DeferredWebBrowser : public WebBrowser {
public:
    DeferredWebBrowser(Folders folders, Clock& clock);
    ~DeferredWebBrowser() override;

    QCoro::Task<Outcome> read(QString address) override;
    QCoro::Task<Outcome> fields(QString address) override;
    void forgetWebsiteData() override;

    // Whether the real browser has been made.
    bool started() const { return m_browser != nullptr; }

private:
    WebBrowser* browser();

    Folders m_folders;
    Clock& m_clock;
    std::unique_ptr<WebBrowser> m_browser;
    bool m_tried = false;
};

} // namespace wexa
