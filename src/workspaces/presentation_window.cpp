/*
 * Shows one document on a dark full-screen stage with a header of title, zoom and close buttons.
 * The view comes from a factory passed to the constructor, and every zoom step hands it the same
 * document again at the new scale. Child widgets are placed by hand in resizeEvent(), not by a
 * layout on the window. The button, Escape and the window's own close all end in closeEvent(),
 * which sends closed().
 */
#include "workspaces/presentation_window.h"

#include "platform/document_view.h"
#include "ui/ghost_button.h"
#include "ui/outside_window_title.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"
#include "workspaces/presentation_zoom.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QShortcut>

namespace wexa {

PresentationWindow::PresentationWindow(
    const QString& title, const QString& document, const DocumentViewFactory& documents, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_title(title)
    , m_document(document)
    , m_scale(PresentationZoom::kStart)
    , m_header(new QWidget(this))
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("Presentation") : outsideWindowTitle(title));
    setAccessibleName(QStringLiteral("Presentation"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel* heading = themeLabel(title, WexaMacTheme::titleFont(15), WexaMacTheme::gold(), m_header);
    row->addWidget(heading);
    row->addStretch(1);
    m_out = new GhostButton(QStringLiteral("−"), m_header);
    m_out->setAccessibleName(QStringLiteral("Zoom out"));
    m_in = new GhostButton(QStringLiteral("+"), m_header);
    m_in->setAccessibleName(QStringLiteral("Zoom in"));
    m_done = new GhostButton(QStringLiteral("Done (esc)"), m_header);
    row->addWidget(m_out);
    row->addWidget(m_in);
    row->addWidget(m_done);
    connect(m_out, &QAbstractButton::clicked, this, &PresentationWindow::zoomOut);
    connect(m_in, &QAbstractButton::clicked, this, &PresentationWindow::zoomIn);
    connect(m_done, &QAbstractButton::clicked, this, &QWidget::close);
    // Escape closes the stage wherever the focus is, the page included.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // An empty factory leaves m_view null, and the stage then has only its header; later uses test
    // for that. A factory that is given must return a view, as it is used at once.
    if (documents) {
        m_view = documents(this);
        m_view->showDocument(m_document, m_scale);
    }
    // A child made later lies above its older siblings, so the header is lifted back over the
    // view.
    m_header->raise();
}

void PresentationWindow::present()
{
    // The size is set before going full screen, so that the window has it as its normal size.
    resize(1280, 800);
    showFullScreen();
    raise();
    activateWindow();
}

void PresentationWindow::zoomOut() { setScale(PresentationZoom::out(m_scale)); }

void PresentationWindow::zoomIn() { setScale(PresentationZoom::in(m_scale)); }

// The scale is kept even without a view, so scale() and the next step still follow the buttons.
void PresentationWindow::setScale(double scale)
{
    m_scale = scale;
    if (m_view)
        m_view->showDocument(m_document, m_scale);
}

void PresentationWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), WexaMacTheme::obsidian());
}

void PresentationWindow::resizeEvent(QResizeEvent*)
{
    m_header->setGeometry(22, 16, width() - 44, 30);
    if (m_view) {
        // A window 1280 wide gets a column of 1100 starting at 90; one of 800 is filled from edge
        // to edge. The header ends at 16 + 30 = 46, above the document's top at 56.
        const int column = std::min(kMaxColumn, width());
        // A window lower than the document's top would give a negative height, hence the limit at
        // 0.
        m_view->setGeometry(
            (width() - column) / 2, kDocumentTop, column, std::max(0, height() - kDocumentTop));
    }
    m_header->raise();
}

void PresentationWindow::keyPressEvent(QKeyEvent* event)
{
    // Serves an Escape that arrives as a plain key press instead of through the shortcut.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PresentationWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A refused close leaves the window open and is not reported. The exchange sets m_closed
    // before the signal goes out, so a second close event, even one caused by a slot of closed(),
    // does not send it again.
    if (event->isAccepted() && !std::exchange(m_closed, true))
        Q_EMIT closed();
}

} // namespace wexa
