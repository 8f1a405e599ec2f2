/*
 * Switches a stacked layout between three pages and feeds the document view. Changes of text, mode
 * or visibility all go through refresh(), which picks the page, makes the view when it is first
 * needed and then renders. m_stale marks text the view has not been given, so a refresh without
 * new text renders nothing.
 */
#include "workspaces/document_side.h"

#include "platform/document_view.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"
#include "workspaces/editor_pane.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace wexa {

DocumentSide::DocumentSide(DocumentViewFactory documents, QWidget* parent)
    : QWidget(parent)
    , m_documents(std::move(documents))
    , m_pages(new QStackedLayout(this))
    , m_empty(new QWidget(this))
    , m_paper(new QWidget(this))
    , m_editor(new EditorPane(this))
{
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(18, 60, 18, 18);
    empty->setSpacing(6);
    QLabel* title = themeLabel(QStringLiteral("Nothing written yet"), WexaMacTheme::font(13, QFont::Medium),
        WexaMacTheme::ivory(), m_empty);
    QLabel* hint = themeLabel(QStringLiteral("Say what you are trying to do and it starts here."),
        WexaMacTheme::font(12), WexaMacTheme::secondary(), m_empty);
    title->setAlignment(Qt::AlignHCenter);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    empty->addWidget(title);
    empty->addWidget(hint);
    empty->addStretch(1);
    auto* paper = new QVBoxLayout(m_paper);
    paper->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_paper);
    m_pages->addWidget(m_editor);
    refresh();
}

QWidget* DocumentSide::shown() const { return m_pages->currentWidget(); }

bool DocumentSide::setDocument(const QString& document)
{
    m_document = document;
    m_stale = true;
    refresh();
    // False as long as there is no view, even though the text is kept for later.
    return m_view && m_view->isBusy();
}

void DocumentSide::setEditing(bool editing)
{
    m_editing = editing;
    refresh();
}

void DocumentSide::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A document set while the side was hidden may have no view yet; this is where it gets one.
    refresh();
}

void DocumentSide::refresh()
{
    // Editing comes before the empty check, so an empty document can be written by hand.
    if (m_editing) {
        m_pages->setCurrentWidget(m_editor);
    } else if (m_document.isEmpty()) {
        m_pages->setCurrentWidget(m_empty);
    } else {
        m_pages->setCurrentWidget(m_paper);
    }
    // The view is made only once a document is on a side that is on screen,
    // and then follows every change, shown or not.
    if (!m_view && !m_editing && !m_document.isEmpty() && isVisible() && m_documents) {
        m_view = m_documents(m_paper);
        m_paper->layout()->addWidget(m_view);
        // Connected before the first render below, so its idle signal is not missed.
        connect(m_view, &DocumentView::idle, this, &DocumentSide::renderIdle);
    }
    render();
}

bool DocumentSide::render()
{
    if (!m_view || !m_stale)
        return false;
    // Cleared before the call, so that a document set while it runs still counts as new.
    m_stale = false;
    m_view->showDocument(m_document, kScale);
    return m_view->isBusy();
}

void DocumentSide::paintEvent(QPaintEvent*)
{
    // The editor pane paints its own tint.
    if (m_editing)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.014f));
}

} // namespace wexa
