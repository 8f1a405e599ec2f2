#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace wexa {

// The page the document is rendered in: it loads the bundled page and never
// goes anywhere else. Every other navigation (a followed link, a script's
// change of location, a form, a new window) is refused; links reach the
// application only through the page's "open" message.
class DocumentPage : public QWebEnginePage {
    Q_OBJECT

public:
    static QUrl address();

    explicit DocumentPage(QObject* parent = nullptr);

    // Whether the bundled page is what the page now shows.
    bool showsBundledPage() const;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
        const QString& source) override;

private:
    bool m_loadedOnce = false;
};

} // namespace wexa
