#pragma once

#include "platform/document_view.h"
#include "web/document_handover.h"

#include <QList>
#include <QStringView>

#include <optional>

class QWebEngineView;
class QWebChannel;

namespace wexa {

class DocumentBridge;
class DocumentPage;

// The document page in a web view. The Markdown and the scale go to the
// page only once the bundled page has loaded and only while it is the page
// shown; a render runs at a time, and what comes meanwhile waits (the latest
// only). The page holds the document as sections (see DocumentSections): the
// first time every section goes, and then only the sections that changed
// since; a document of one section goes whole to the page's render function.
// A long change goes in pieces, one script per pass of the event loop (see
// DocumentHandover). A reload of the page shows the last document again.
// The page says when a document is on screen (drawn in a frame after its
// layout) and when it is rendered whole.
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
    // Whether every part of the latest document given is rendered (the page
    // renders what is out of sight after what is in sight).
    bool isComplete() const { return !isBusy() && m_completed >= m_shown; }

    DocumentPage* page() const { return m_page; }
    QWebEngineView* webView() const { return m_view; }
    bool isReady() const { return m_ready; }

Q_SIGNALS:
    // The latest document given is on screen (isDrawn() now holds).
    void drawn();
    // The latest document given is rendered whole (isComplete() now holds).
    void completed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shown {
        QString markdown;
        double scale = 1;
    };

    void loaded(bool ok);
    void flush();
    void handOver(bool patch);
    void pageDrew(int count);
    void pageCompleted(int count);

    QWebEngineView* m_view;
    DocumentPage* m_page;
    QWebChannel* m_channel;
    DocumentBridge* m_bridge;
    std::optional<Shown> m_pending; // waits for the page or the render under way
    std::optional<Shown> m_last; // what the page shows, again after a reload
    std::optional<DocumentHandover> m_handover; // the scripts of the render under way
    int m_handovers = 0; // which render a script still to come belongs to
    QList<QStringView> m_sections; // m_last's, held by the page while m_inStep
    bool m_inStep = false;
    bool m_ready = false;
    bool m_inFlight = false;
    int m_rendersRun = 0;
    // Documents the page showed since it loaded, and how many of them it
    // says it drew and rendered whole.
    int m_shown = 0;
    int m_drawn = 0;
    int m_completed = 0;
};

} // namespace wexa
