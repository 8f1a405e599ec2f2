#pragma once

#include "platform/document_view.h"

#include <QList>
#include <QStringView>

#include <optional>

class QWebEngineView;
class QWebChannel;

namespace wexa {

class DocumentBridge;
class DocumentPage;

// The document page in a web view. The Markdown and the scale go to the
// page in one script, only once the bundled page has loaded and only while it
// is the page shown; a render runs at a time, and what comes meanwhile waits
// (the latest only). The page holds the document as sections (see
// DocumentSections): the first time every section goes, and then only the
// sections that changed since; a document of one section goes whole to the
// page's render function. A reload of the page shows the last document again.
// The page says when a frame has been drawn after it laid a document out.
class WebDocumentView : public DocumentView {
    Q_OBJECT

public:
    explicit WebDocumentView(UrlOpener& opener, QWidget* parent = nullptr);
    ~WebDocumentView() override;

    void showDocument(const QString& markdown, double scale) override;
    bool isBusy() const override { return m_inFlight || (m_pending && !m_ready); }
    int rendersRun() const override { return m_rendersRun; }
    // Whether the latest document given is on screen: the page drew a frame
    // after laying it out (a view that is not shown draws nothing).
    bool isDrawn() const { return !isBusy() && m_drawn >= m_shown; }

    DocumentPage* page() const { return m_page; }
    QWebEngineView* webView() const { return m_view; }
    bool isReady() const { return m_ready; }

    // The script that shows markdown at scale: render(J[0]); setScale(S);
    // with the text as a JSON string inside an array.
    static QString script(const QString& markdown, double scale);
    // The script that shows `next` at scale where the page shows `shown`:
    // update(N, items); setScale(S); with only what changed as text. With
    // `shown` empty (the page's sections unknown), every section is text.
    static QString updateScript(
        const QList<QStringView>& shown, const QList<QStringView>& next, double scale);

Q_SIGNALS:
    // The latest document given is on screen (isDrawn() now holds).
    void drawn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shown {
        QString markdown;
        double scale = 1;
    };

    void loaded(bool ok);
    void flush();
    void pageDrew(int count);

    QWebEngineView* m_view;
    DocumentPage* m_page;
    QWebChannel* m_channel;
    DocumentBridge* m_bridge;
    std::optional<Shown> m_pending; // waits for the page or the render under way
    std::optional<Shown> m_last; // what the page shows, again after a reload
    QList<QStringView> m_sections; // m_last's, held by the page while m_inStep
    bool m_inStep = false;
    bool m_ready = false;
    bool m_inFlight = false;
    int m_rendersRun = 0;
    // Documents the page showed since it loaded, and of those the ones it
    // says it drew.
    int m_shown = 0;
    int m_drawn = 0;
};

} // namespace wexa
