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
// DocumentHandover). A reload of the page shows the last document again,
// and what was under way for the page before goes unanswered. A document
// the page did not show (it threw, or refused the update) goes whole once
// again. The page says when a document is on screen (drawn in a frame after
// its layout) and when it is rendered whole, by the number the view gave it.
class WebDocumentView : public DocumentView {
    Q_OBJECT

public:
    explicit WebDocumentView(UrlOpener& opener, QWidget* parent = nullptr);
    ~WebDocumentView() override;

    void showDocument(const QString& markdown, double scale) override;
    bool isBusy() const override { return m_inFlight || (m_pending && !m_ready); }
    int rendersRun() const override { return m_rendersRun; }
    // Whether the latest document given is on screen: the page drew a frame
    // after laying it out (a view that is not shown draws nothing). Never
    // after a render that failed.
    bool isDrawn() const { return !isBusy() && m_drawn >= m_latest; }
    // Whether every part of the latest document given is rendered (the page
    // renders what is out of sight after what is in sight).
    bool isComplete() const { return !isBusy() && m_completed >= m_latest; }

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
        bool again = false; // the whole text once more, after the page did not show it
    };

    void loaded(bool ok);
    void flush();
    void handOver();
    void pageDrew(int number);
    void pageCompleted(int number);

    QWebEngineView* m_view;
    DocumentPage* m_page;
    QWebChannel* m_channel;
    DocumentBridge* m_bridge;
    std::optional<Shown> m_pending; // waits for the page or the render under way
    std::optional<Shown> m_last; // what the page shows, again after a reload
    std::optional<DocumentHandover> m_handover; // the scripts of the render under way
    // Counts the handovers and the loads of the page: a script or answer of
    // an earlier one is dropped. A handover's count is its document's number.
    int m_handovers = 0;
    QList<QStringView> m_sections; // m_last's, held by the page while m_inStep
    bool m_inStep = false;
    bool m_ready = false;
    bool m_inFlight = false;
    int m_rendersRun = 0;
    // The number of the latest document handed to the page, and the highest
    // the page says it drew and rendered whole (a page of an earlier load
    // can only name a lower one).
    int m_latest = 0;
    int m_drawn = 0;
    int m_completed = 0;
};

} // namespace wexa
