#include "web/web_signature_editor.h"

#include "web/heap_release.h"
#include "web/page_console.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

static void initSignatureResources() { Q_INIT_RESOURCE(signature_page); }

namespace wexa {

namespace {

bool isBundledPage(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveFragment) == WebSignatureEditor::kPage;
}

// A page that stays on the bundled page: every other navigation is refused.
class SignaturePage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return isMainFrame && isBundledPage(url);
    }
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel, const QString& message, int line, const QString& source) override
    {
        PageConsole::log(message, line, source);
    }
};

} // namespace

// What the page sees as "wexa": one method that takes its message.
class SignatureBridge : public QObject {
    Q_OBJECT

public:
    SignatureBridge(WebSignatureEditor* editor, QWebEnginePage* page)
        : QObject(editor)
        , m_editor(editor)
        , m_page(page)
    {
    }

    Q_INVOKABLE void postMessage(const QJsonValue& body)
    {
        if (isBundledPage(m_page->url()))
            m_editor->receive(body);
    }

private:
    WebSignatureEditor* m_editor;
    QWebEnginePage* m_page;
};

WebSignatureEditor::WebSignatureEditor(std::function<void(const QString& html)> edited, QWidget* parent)
    : QWidget(parent)
    , m_edited(std::move(edited))
    , m_view(new QWebEngineView(this))
{
    initSignatureResources();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    auto* page = new SignaturePage(m_view);
    // The page sits on the editing area's white. A page that is not opaque
    // would make the view blend over every widget above it (the ask dock
    // among them) instead of under them.
    page->setBackgroundColor(Qt::white);
    auto* channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("wexa"), new SignatureBridge(this, page));
    page->setWebChannel(channel);
    m_view->setPage(page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setAccessibleName(QStringLiteral("Signature"));
    connect(page, &QWebEnginePage::loadFinished, this, &WebSignatureEditor::loaded);
    page->load(kPage);
}

// The page goes with the view; the memory the engine frees with it goes back
// to the system.
WebSignatureEditor::~WebSignatureEditor() { HeapRelease::soon(); }

void WebSignatureEditor::setHtml(const QString& html)
{
    m_html = html;
    push();
}

void WebSignatureEditor::loaded(bool ok)
{
    if (!ok || !isBundledPage(m_view->page()->url()))
        return;
    m_ready = true;
    m_lastPushed.reset();
    push();
}

void WebSignatureEditor::push()
{
    if (!m_ready || m_lastPushed == m_html)
        return;
    m_lastPushed = m_html;
    ++m_pushes;
    // The text travels as a JSON string, so quotes, backslashes and line
    // breaks reach the page unchanged.
    const QByteArray argument = QJsonDocument(QJsonArray { m_html }).toJson(QJsonDocument::Compact);
    const int push = m_pushes;
    m_view->page()->runJavaScript(
        QStringLiteral(
            "(function () { try { return setSignature(%1[0]); } catch (e) { return 'failed'; } })()")
            .arg(QString::fromUtf8(argument)),
        [this, alive = std::weak_ptr(m_alive), push](const QVariant& result) {
            // The page answers even as it goes with the editor; only the
            // answer to the latest HTML sent counts.
            if (alive.expired() || push != m_pushes)
                return;
            m_readOnly = result.toString() != QLatin1String("editable");
            if (m_notice)
                m_notice(m_readOnly);
        });
}

void WebSignatureEditor::receive(const QJsonValue& body)
{
    if (!body.isObject())
        return;
    const QJsonValue signature = body.toObject().value(QStringLiteral("signature"));
    if (!signature.isString())
        return;
    m_lastPushed = signature.toString();
    m_html = signature.toString();
    if (m_edited)
        m_edited(m_html);
}

} // namespace wexa

#include "web_signature_editor.moc"
