#include "web/hidden_page.h"

#include "web/page_console.h"

namespace wexa {

HiddenPage::HiddenPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    connect(
        this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
        });
}

void HiddenPage::javaScriptAlert(const QUrl&, const QString&) { }

bool HiddenPage::javaScriptConfirm(const QUrl&, const QString&) { return false; }

bool HiddenPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) { return false; }

QStringList HiddenPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) { return {}; }

QWebEnginePage* HiddenPage::createWindow(WebWindowType) { return nullptr; }

void HiddenPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel, const QString& message, int line, const QString& source)
{
    PageConsole::log(message, line, source);
}

} // namespace wexa
