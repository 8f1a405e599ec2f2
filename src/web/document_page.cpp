#include "web/document_page.h"

#include "core/log_text.h"
#include "web/page_console.h"

#include <QColor>
#include <QLoggingCategory>

namespace wexa {

namespace {

Q_LOGGING_CATEGORY(lcDocument, "wexa.web.document")

} // namespace

QUrl DocumentPage::address() { return QUrl(QStringLiteral("qrc:/doc/document.html")); }

DocumentPage::DocumentPage(QObject* parent)
    : QWebEnginePage(parent)
{
    setBackgroundColor(Qt::transparent);
}

bool DocumentPage::showsBundledPage() const { return url() == address(); }

bool DocumentPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // Only the application's own load of the bundled page, in the main frame.
    if (isMainFrame && url == address()
        && (type == NavigationTypeTyped || (type == NavigationTypeReload && m_loadedOnce))) {
        m_loadedOnce = true;
        return true;
    }
    qCDebug(lcDocument, "refused a navigation to %s", qPrintable(LogText::escaped(url.toDisplayString())));
    return false;
}

QWebEnginePage* DocumentPage::createWindow(WebWindowType) { return nullptr; }

void DocumentPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel, const QString& message, int line, const QString& source)
{
    PageConsole::log(message, line, source);
}

} // namespace wexa
