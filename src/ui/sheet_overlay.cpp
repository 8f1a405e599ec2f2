#include "ui/sheet_overlay.h"

#include "ui/soft_shadow.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QWheelEvent>

#include <algorithm>

namespace wexa {

namespace {

// What shows of the view behind the sheet.
const QColor kBackdrop(0, 0, 0, 110);

} // namespace

SheetOverlay::SheetOverlay(QWidget* sheet, QWidget* view, QWidget* host)
    : QWidget(host)
    , m_sheet(sheet)
    , m_view(view)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Window flags go with the new parent: a dialog becomes a part of the
    // view's window instead of a window of its own.
    sheet->setParent(this, Qt::Widget);
    host->installEventFilter(this);
    if (view != host)
        view->installEventFilter(this);
    sheet->installEventFilter(this);
    connect(sheet, &QObject::destroyed, this, &QObject::deleteLater);
    setGeometry(host->rect());
    setVisible(sheet->isVisibleTo(this) && view->isVisible());
    raise();
    place();
}

SheetOverlay* SheetOverlay::present(QWidget* sheet, QWidget* view)
{
    // A page of a stack (a section of the main window) shares its area with
    // what is laid over the stack (the ask dock): the backdrop covers that too.
    QWidget* host = view;
    if (auto* stack = qobject_cast<QStackedWidget*>(view->parentWidget()); stack && stack->parentWidget())
        host = stack->parentWidget();
    return new SheetOverlay(sheet, view, host);
}

QRect SheetOverlay::sheetArea(const QWidget& sheet, const QSize& view)
{
    const QSize room(std::max(0, view.width() - 2 * kMargin), std::max(0, view.height() - 2 * kMargin));
    const QSize most = sheet.maximumSize();
    const QSize hint = sheet.sizeHint();
    const int wanted = most.width() < QWIDGETSIZE_MAX ? most.width() : hint.width();
    const int width = std::clamp(std::min(wanted, room.width()), 0, most.width());
    const int tall = most.height() < QWIDGETSIZE_MAX
        ? most.height()
        : (sheet.hasHeightForWidth() ? sheet.heightForWidth(width) : hint.height());
    const int height = std::min(tall, room.height());
    return { QPoint((view.width() - width) / 2, (view.height() - height) / 2), QSize(width, height) };
}

void SheetOverlay::place()
{
    if (!m_sheet || !parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    m_sheet->setGeometry(sheetArea(*m_sheet, size()));
    update();
}

bool SheetOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    } else if (watched == m_view && watched != parentWidget()) {
        // Another section shown in the view's place takes the sheet away
        // until the view comes back.
        if (event->type() == QEvent::Hide)
            hide();
        else if (event->type() == QEvent::Show && m_sheet && m_sheet->isVisibleTo(this))
            show();
    } else if (watched == m_sheet) {
        switch (event->type()) {
        // Shown or hidden by its owner, whether or not the overlay shows.
        case QEvent::ShowToParent:
            if (m_view == parentWidget() || (m_view && m_view->isVisible()))
                show();
            raise();
            place();
            break;
        case QEvent::Hide:
            m_sheetHadFocus = m_sheet->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == m_sheet;
            break;
        case QEvent::HideToParent:
            hide();
            giveFocusBack();
            break;
        // Keys go to the sheet (Escape closes a dialog), not to the view.
        case QEvent::Show:
            m_sheetHadFocus = false;
            if (!m_sheet->isAncestorOf(QApplication::focusWidget())
                && QApplication::focusWidget() != m_sheet) {
                m_focusBefore = QApplication::focusWidget();
                m_sheet->setFocus(Qt::OtherFocusReason);
            }
            break;
        case QEvent::LayoutRequest:
            place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Qt hands the focus of a sheet that goes to the next control in the Tab
// order, which would show a keyboard ring somewhere unrelated (the first
// sidebar row): it goes back where it was before the sheet, or to the view.
void SheetOverlay::giveFocusBack()
{
    if (!std::exchange(m_sheetHadFocus, false))
        return;
    QWidget* before = std::exchange(m_focusBefore, nullptr);
    // What Qt passed it to keeps no keyboard ring, also when it is the same.
    if (QWidget* passed = QApplication::focusWidget(); passed && !isAncestorOf(passed))
        passed->clearFocus();
    if (before && before->isVisible() && before->isEnabled())
        before->setFocus(Qt::OtherFocusReason);
    else if (m_view && m_view->isVisible())
        m_view->setFocus(Qt::OtherFocusReason);
}

void SheetOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackdrop);
    if (m_sheet)
        SoftShadow::paint(painter, QRectF(m_sheet->geometry()), 16, QColor(0, 0, 0, 150), 22, QPointF(0, 6));
}

// The backdrop keeps the view beneath from being used while the sheet shows.
void SheetOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }
void SheetOverlay::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void SheetOverlay::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void SheetOverlay::wheelEvent(QWheelEvent* event) { event->accept(); }

} // namespace wexa
