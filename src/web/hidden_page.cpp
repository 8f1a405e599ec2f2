#include "web/hidden_page.h"

namespace wexa {

HiddenPage::HiddenPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

void HiddenPage::javaScriptAlert(const QUrl&, const QString&) { }

bool HiddenPage::javaScriptConfirm(const QUrl&, const QString&) { return false; }

bool HiddenPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) { return false; }

QStringList HiddenPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) { return {}; }

QWebEnginePage* HiddenPage::createWindow(WebWindowType) { return nullptr; }

} // namespace wexa
