#pragma once

#include "platform/web_browser.h"
#include "platform/web_sign_in.h"

#include <QtPlugin>

#include <functional>
#include <memory>

class QWidget;

namespace wexa {

class DocumentView;
class UrlOpener;
class SignatureEditor;
class Clock;

// What the client does with a web engine. The engine is large, so it lives in
// a plug-in that is loaded the first time a web page is needed, never at
// start-up.
class WebComponents {
public:
    virtual ~WebComponents() = default;

    // A sign-in in an embedded browser window (see WebDialogSignIn).
    virtual std::unique_ptr<WebSignIn> createDialogSignIn(const QString& callbackScheme, const QString& title)
        = 0;

    // Loads the plug-in on first use; nullptr, with one log line, when it
    // cannot be loaded.
    static WebComponents* load();

    // The Markdown document page (see DocumentView).
    virtual DocumentView* createDocumentView(UrlOpener& opener, QWidget* parent) = 0;
    // The e-mail signature's editor on the bundled page "doc/signature.html":
    // edited is called with the page's HTML after each change the person
    // makes there. Its widget is a child of parent.
    virtual SignatureEditor* createSignatureEditor(
        std::function<void(const QString& html)> edited, QWidget* parent)
        = 0;
    // The agent's hidden browser (see BrowserTool), keeping what it makes in
    // the given folders; its timers run on clock.
    virtual std::unique_ptr<WebBrowser> createBrowser(const WebBrowser::Folders& folders, Clock& clock) = 0;
};

} // namespace wexa

#define WexaWebComponents_iid "ai.wexa.WebComponents/1"
Q_DECLARE_INTERFACE(wexa::WebComponents, WexaWebComponents_iid)
