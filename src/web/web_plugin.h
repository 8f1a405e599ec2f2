/*
 * Sets up the web engine in its constructor and then makes the program's web parts on request, so
 * the object has to exist before the first of them is made.
 */
#pragma once

#include "platform/web_components.h"

#include <QObject>

namespace wexa {

// The web plug-in: everything that needs the web engine, made on request.
class WebPlugin : public QObject, public WebComponents {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WexaWebComponents_iid)
    Q_INTERFACES(wexa::WebComponents)

public:
    WebPlugin();

    std::unique_ptr<WebSignIn> createDialogSignIn(
        const QString& callbackScheme, const QString& title) override;
    DocumentView* createDocumentView(UrlOpener& opener, QWidget* parent) override;
    // The editor is a child of the parent given here, which deletes it.
    SignatureEditor* createSignatureEditor(
        std::function<void(const QString& html)> edited, QWidget* parent) override;
    std::unique_ptr<WebBrowser> createBrowser(const WebBrowser::Folders& folders, Clock& clock) override;
};

} // namespace wexa
