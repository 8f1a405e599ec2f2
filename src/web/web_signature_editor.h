#pragma once

#include "platform/signature_editor.h"

#include <QJsonValue>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QWebEngineView;

namespace wexa {

// The signature editor on the bundled page qrc:/doc/signature.html, over a
// web channel object named "wexa". The page cleans what it shows (no
// scripts, event attributes, style sheets, positions or url() in styles, and
// no javascript:, vbscript: or data: links) and lets nobody edit a signature
// it had to clean, its policy allows no inline script, and it never
// navigates away; messages count only while the
// bundled page is the one shown, and its console messages go to PageConsole.
// HTML goes to the page once it has loaded, and only when it differs from
// what the page holds; an edit the page reports is passed on and never sent
// back.
class WebSignatureEditor : public QWidget, public SignatureEditor {
    Q_OBJECT

public:
    static inline const QUrl kPage = QUrl(QStringLiteral("qrc:/doc/signature.html"));

    WebSignatureEditor(std::function<void(const QString& html)> edited, QWidget* parent = nullptr);
    ~WebSignatureEditor() override;

    QWidget* widget() override { return this; }
    void setHtml(const QString& html) override;
    void setReadOnlyNotice(std::function<void(bool readOnly)> notice) override
    {
        m_notice = std::move(notice);
    }
    // Whether the page shows the HTML last sent only to look at.
    bool isReadOnly() const { return m_readOnly; }

    bool isReady() const { return m_ready; }
    QWebEngineView* view() const { return m_view; }
    // How many times HTML was sent to the page.
    int pushes() const { return m_pushes; }

    // A message from the page (the channel's "wexa" object calls it).
    void receive(const QJsonValue& body);

private:
    void push();
    void loaded(bool ok);

    std::function<void(const QString&)> m_edited;
    std::function<void(bool)> m_notice;
    bool m_readOnly = false;
    // Gone with the editor, before its page: answers that come later are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QWebEngineView* m_view;
    QString m_html;
    bool m_ready = false;
    std::optional<QString> m_lastPushed;
    int m_pushes = 0;
};

} // namespace wexa
