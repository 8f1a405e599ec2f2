#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

namespace wexa {

// The agent's own hidden web browser: it opens a page and reads it back, or
// lists what can be typed or chosen in it. It never clicks, types or submits.
// The real one lives in the web plug-in (BrowserTool) and is made on first use.
class WebBrowser {
public:
    using Page = QMap<QString, QString>;

    // A page's values, or the message of why there are none.
    struct Outcome {
        Page page;
        std::optional<QString> failure;
    };

    // Where the browser keeps what it makes: its screenshots, and everything
    // pages leave behind (cookies, local storage, cache).
    struct Folders {
        QString screenshots;
        QString websiteData;
    };

    static inline const QString kHumanCheck = QStringLiteral(
        "That page is asking for a human check, so I've stopped. Open it yourself and I'll carry on from "
        "there.");
    static inline const QString kBadAddress = QStringLiteral("That isn't a web address I can open.");
    static inline const QString kTimedOut = QStringLiteral("That page didn't finish loading.");
    static inline const QString kUnavailable
        = QStringLiteral("The browser isn't available on this machine right now.");
    static inline const QString kNotAnswering
        = QStringLiteral("That page stopped answering, so I've closed it.");

    virtual ~WebBrowser() = default;

    // "url", "title", "text" and "screenshot" (the saved PNG's path).
    virtual QCoro::Task<Outcome> read(QString address) = 0;
    // "url" and "fields" (a JSON array of [tag, type, label, name]).
    virtual QCoro::Task<Outcome> fields(QString address) = 0;
    // Forgets every cookie, stored sign-in and cached file: the website data
    // folder is removed. A load that waits fails.
    virtual void forgetWebsiteData() = 0;

    // The browser the application installed at launch; until then one that
    // answers every page with kUnavailable and has nothing to forget.
    static WebBrowser& instance();
    // Installs the application's browser (tests: their own); nullptr restores
    // the one that is not available.
    static void setInstance(WebBrowser* browser);
};

} // namespace wexa
