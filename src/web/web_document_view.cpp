#include "web/web_document_view.h"

#include "core/log_text.h"
#include "web/document_bridge.h"
#include "web/document_page.h"
#include "web/document_sections.h"
#include "web/heap_release.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QNativeGestureEvent>
#include <QPointer>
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

namespace {

// Appends text as the inside of a JSON string, escaped as Qt's JSON writer
// escapes it (quote, backslash, the control characters, and a surrogate
// without its pair). Written straight into UTF-16: the writer goes through
// UTF-8 and back, which for a long document held the thread for tens of
// milliseconds.
void appendJsonString(QString& out, QStringView text)
{
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    qsizetype plain = 0; // the start of the run not yet appended
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\' && !QChar::isSurrogate(c))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        out.append(text.sliced(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case u'"':
            out.append(u"\\\"");
            break;
        case u'\\':
            out.append(u"\\\\");
            break;
        case u'\b':
            out.append(u"\\b");
            break;
        case u'\f':
            out.append(u"\\f");
            break;
        case u'\n':
            out.append(u"\\n");
            break;
        case u'\r':
            out.append(u"\\r");
            break;
        case u'\t':
            out.append(u"\\t");
            break;
        default: {
            const char16_t escaped[]
                = { u'\\', u'u', kHex[c >> 12], kHex[(c >> 8) & 0xf], kHex[(c >> 4) & 0xf], kHex[c & 0xf] };
            out.append(QStringView(escaped, 6));
        }
        }
    }
    out.append(text.sliced(plain));
}

} // namespace

namespace {

// The shortest form that reads back to the same double; 1 as "1.0".
QString scaleText(double scale)
{
    QString number = QString::number(scale, 'g', QLocale::FloatingPointShortest);
    if (!number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e')))
        number += QStringLiteral(".0");
    return number;
}

// Errors come back as text rather than vanish inside the page.
const QString kScriptEnd = QStringLiteral(");return '';}catch(e){return String(e);}})()");

} // namespace

QString WebDocumentView::script(const QString& markdown, double scale)
{
    QString script;
    script.reserve(markdown.size() + markdown.size() / 16 + 96);
    script.append(u"(function(){try{render([\"");
    appendJsonString(script, markdown);
    script.append(u"\"][0]);setScale(");
    script.append(scaleText(scale));
    script.append(kScriptEnd);
    return script;
}

QString WebDocumentView::updateScript(
    const QList<QStringView>& shown, const QList<QStringView>& next, double scale)
{
    const QList<DocumentSections::Item> items = DocumentSections::change(shown, next);
    qsizetype size = 96;
    for (const DocumentSections::Item& item : items)
        size += item.text.size() + item.text.size() / 16 + 24;
    QString script;
    script.reserve(size);
    script.append(u"(function(){try{update(");
    script.append(shown.isEmpty() ? QStringLiteral("-1") : QString::number(shown.size()));
    script.append(u",[");
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            script.append(QLatin1Char(','));
        const DocumentSections::Item& item = items[i];
        if (item.count > 0) {
            script.append(QStringLiteral("[%1,%2]").arg(item.from).arg(item.count));
        } else {
            script.append(QLatin1Char('"'));
            appendJsonString(script, item.text);
            script.append(QLatin1Char('"'));
        }
    }
    script.append(u"]);setScale(");
    script.append(scaleText(scale));
    script.append(kScriptEnd);
    return script;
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
    m_shown = m_drawn = 0;
    if (!m_pending && m_last)
        m_pending = m_last;
    flush();
}

void WebDocumentView::flush()
{
    if (!m_ready || m_inFlight || !m_pending || !m_page->showsBundledPage())
        return;
    const Shown shown = *std::exchange(m_pending, std::nullopt);
    QList<QStringView> sections = DocumentSections::split(shown.markdown);
    const bool patch = m_inStep && sections.size() > 1;
    QString js;
    if (sections.size() == 1)
        js = script(shown.markdown, shown.scale);
    else
        js = updateScript(patch ? m_sections : QList<QStringView>(), sections, shown.scale);
    // The views point into the text, which m_last now shares.
    m_last = shown;
    m_sections = std::move(sections);
    m_inStep = true;
    m_inFlight = true;
    const QPointer<WebDocumentView> self(this);
    m_page->runJavaScript(js, [self, patch](const QVariant& result) {
        if (!self)
            return;
        self->m_inFlight = false;
        ++self->m_rendersRun;
        if (const QString error = result.toString(); error.isEmpty()) {
            ++self->m_shown;
        } else {
            // The page is out of step with what was sent: it gets the whole
            // document next, and at once when this was only what changed.
            qCDebug(lcDocumentView, "the page did not show the document: %s",
                qPrintable(LogText::escaped(error)));
            self->m_inStep = false;
            if (patch && !self->m_pending)
                self->m_pending = self->m_last;
        }
        self->flush();
        if (!self->m_inFlight) {
            Q_EMIT self->idle();
            if (self && self->isDrawn())
                Q_EMIT self->drawn();
        }
    });
}

void WebDocumentView::pageDrew(int count)
{
    const bool before = isDrawn();
    m_drawn = std::max(m_drawn, count);
    if (!before && isDrawn())
        Q_EMIT drawn();
}

} // namespace wexa
