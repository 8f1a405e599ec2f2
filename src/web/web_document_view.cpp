#include "web/web_document_view.h"

#include "core/log_text.h"
#include "web/document_bridge.h"
#include "web/document_handover.h"
#include "web/document_page.h"
#include "web/heap_release.h"

#include <QLoggingCategory>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>

static void initDocumentResources() { Q_INIT_RESOURCE(doc); }

namespace wexa {

namespace {

Q_LOGGING_CATEGORY(lcDocumentView, "wexa.web.document")

} // namespace

WebDocumentView::WebDocumentView(UrlOpener& opener, QWidget* parent)
    : DocumentView(parent)
    , m_view(new QWebEngineView(this))
    , m_page(new DocumentPage(m_view))
    , m_channel(new QWebChannel(m_page))
    , m_bridge(new DocumentBridge(opener, m_channel))
{
    initDocumentResources();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setAttribute(Qt::WA_TranslucentBackground);

    QWebEngineSettings* settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);

    m_channel->registerObject(QStringLiteral("wexa"), m_bridge);
    m_page->setWebChannel(m_channel);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebDocumentView::loaded);
    connect(m_bridge, &DocumentBridge::documentsDrawn, this, &WebDocumentView::pageDrew);
    connect(m_bridge, &DocumentBridge::documentsCompleted, this, &WebDocumentView::pageCompleted);
    // Zoom belongs to the scale alone: the reader's Ctrl+wheel and pinch
    // change nothing. They reach the widget the engine adds inside the view.
    m_page->setZoomFactor(1);
    m_view->installEventFilter(this);
    for (QWidget* child : m_view->findChildren<QWidget*>())
        child->installEventFilter(this);
    m_page->load(DocumentPage::address());
}

// The page goes with the view (it is the view's child); the memory the
// engine frees with it goes back to the system.
WebDocumentView::~WebDocumentView() { HeapRelease::soon(); }

bool WebDocumentView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
        break;
    case QEvent::Wheel:
        if (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier)
            return true;
        break;
    case QEvent::NativeGesture:
        switch (static_cast<QNativeGestureEvent*>(event)->gestureType()) {
        case Qt::ZoomNativeGesture:
        case Qt::SmartZoomNativeGesture:
            return true;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return DocumentView::eventFilter(watched, event);
}

void WebDocumentView::showDocument(const QString& markdown, double scale)
{
    m_pending = Shown { markdown, scale };
    flush();
}

void WebDocumentView::loaded(bool ok)
{
    if (!m_page->showsBundledPage()) {
        m_ready = false;
        return;
    }
    // A navigation the page refused ends as a failed load of a page that
    // still shows the document.
    if (!ok)
        return;
    m_ready = true;
    m_inFlight = false;
    m_inStep = false; // a fresh page holds no sections
    m_handover.reset(); // what was staged went with the old page
    ++m_handovers;
    if (!m_pending && m_last)
        m_pending = Shown { m_last->markdown, m_last->scale };
    flush();
}

void WebDocumentView::flush()
{
    if (!m_ready || m_inFlight || !m_pending || !m_page->showsBundledPage())
        return;
    const Shown shown = *std::exchange(m_pending, std::nullopt);
    m_latest = ++m_handovers;
    m_handover.emplace(shown.markdown, m_inStep ? m_sections : QList<QStringView>(), shown.scale, m_latest);
    // The views point into the text, which m_last now shares.
    m_last = shown;
    m_sections = m_handover->sections();
    m_inStep = true;
    m_inFlight = true;
    handOver();
}

// One script of the handover, the next in the next pass of the event loop;
// the last one shows the document.
void WebDocumentView::handOver()
{
    const QString js = m_handover->next();
    if (!m_handover->atEnd()) {
        // A piece that did not arrive makes the update that uses it fail.
        m_page->runJavaScript(js);
        QTimer::singleShot(0, this, [this, handover = m_handovers] {
            if (handover == m_handovers && m_handover)
                handOver();
        });
        return;
    }
    m_handover.reset();
    const QPointer<WebDocumentView> self(this);
    m_page->runJavaScript(js, [self, handover = m_handovers](const QVariant& result) {
        // After a load of the page the answer of the page before is no
        // answer: the load handed the document over again.
        if (!self || handover != self->m_handovers)
            return;
        self->m_inFlight = false;
        ++self->m_rendersRun;
        // A script that did not run (its page went) gives no text.
        const QString error = result.typeId() == QMetaType::QString
            ? result.toString()
            : QStringLiteral("the script did not run");
        if (!error.isEmpty()) {
            // The page is out of step with what was sent and has not shown
            // this document (it is not said drawn). It gets the whole text
            // next: of a newer document that waits, or else of this one, at
            // once and only once.
            qCDebug(lcDocumentView, "the page did not show the document: %s",
                qPrintable(LogText::escaped(error)));
            self->m_inStep = false;
            if (!self->m_pending && !self->m_last->again)
                self->m_pending = Shown { self->m_last->markdown, self->m_last->scale, true };
        }
        self->flush();
        if (!self->m_inFlight) {
            Q_EMIT self->idle();
            if (self && self->isDrawn())
                Q_EMIT self->drawn();
            if (self && self->isComplete())
                Q_EMIT self->completed();
        }
    });
}

void WebDocumentView::pageDrew(int number)
{
    const bool before = isDrawn();
    m_drawn = std::max(m_drawn, number);
    if (!before && isDrawn())
        Q_EMIT drawn();
}

void WebDocumentView::pageCompleted(int number)
{
    const bool before = isComplete();
    m_completed = std::max(m_completed, number);
    if (!before && isComplete())
        Q_EMIT completed();
}

} // namespace wexa
