/*
 * Turns mouse and key input into signals and moves nothing itself; the receiver repositions it. A
 * press records the start, movement past the threshold emits dragStarted once and then dragged
 * with the total translation, and a release resets both flags.
 */
#include "workspaces/split_handle.h"

#include "ui/split_pane.h"
#include "ui/wexa_mac_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace wexa {

SplitHandle::SplitHandle(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Divider between the conversation and the document"));
    // 6 for the slot and 4 on each side make 14 pixels.
    setFixedWidth(kSlot + 2 * kReach);
}

void SplitHandle::paintEvent(QPaintEvent*)
{
    // The sections' divider line, gold while it has keyboard focus.
    const SplitPane::Divider line = SplitPane::Divider::line();
    QPainter painter(this);
    painter.fillRect(
        QRect(width() / 2, 0, line.width, height()), hasFocus() ? WexaMacTheme::gold() : line.colour);
}

void SplitHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    // Global coordinates are needed because the handle moves under the pointer during a drag,
    // which would shift local ones.
    m_pressX = event->globalPosition().x();
}

void SplitHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const double translation = event->globalPosition().x() - m_pressX;
    if (!m_dragging) {
        // Guards only the start: once dragging, smaller translations are reported too, so the
        // divider can return to where it began. The first report carries the whole distance, 10
        // pixels or more.
        if (std::abs(translation) < kDragStart)
            return;
        m_dragging = true;
        Q_EMIT dragStarted();
    }
    Q_EMIT dragged(translation);
}

void SplitHandle::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
    m_dragging = false;
}

void SplitHandle::keyPressEvent(QKeyEvent* event)
{
    // Steps are shares of the width, not pixels; other keys go to the base class.
    if (event->key() == Qt::Key_Left)
        Q_EMIT nudged(-0.02);
    else if (event->key() == Qt::Key_Right)
        Q_EMIT nudged(0.02);
    else
        QWidget::keyPressEvent(event);
}

} // namespace wexa
