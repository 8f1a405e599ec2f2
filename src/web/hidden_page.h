#pragma once

#include <QWebEnginePage>

namespace wexa {

// The hidden browser's page: nothing a page asks for reaches the person.
// Alerts, confirmations, prompts and file choosers are answered "no" without
// a dialog, no window opens, and every permission a page asks for
// (notifications, camera, microphone, screen, location) is refused at once.
// Console messages go to PageConsole.
class HiddenPage : public QWebEnginePage {
    Q_OBJECT

public:
    HiddenPage(QWebEngineProfile* profile, QObject* parent);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
        QString* result) override;
    QStringList chooseFiles(
        FileSelectionMode mode, const QStringList& oldFiles, const QStringList& acceptedMimeTypes) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
        const QString& source) override;
};

} // namespace wexa
