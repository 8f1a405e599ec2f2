/*
 * Turns enter and leave events into a hover flag and an animated progress from 0 to 1, which
 * subclasses read when they paint. Each change calls hoverChanged() and asks for a repaint. Focus
 * events go through the keyboard tracker, and the ring is painted in event(), after the subclass's
 * own paint handler has returned.
 */
#include "ui/hover_button.h"

#include "ui/wexa_mac_theme.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace wexa {

namespace {

// The standard ease-out curve: cubic Bézier (0, 0, 0.58, 1).
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

HoverButton::HoverButton(std::chrono::milliseconds hoverDuration, QWidget* parent)
    : QAbstractButton(parent)
    , m_animation(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_animation->setDuration(int(hoverDuration.count()));
    m_animation->setEasingCurve(easeOut());
    // Each animation step stores the progress before hoverChanged() runs, so an override that
    // reads hoverProgress() gets the new value.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        hoverChanged();
        update();
    });
}

bool HoverButton::event(QEvent* event)
{
    // The base call runs the subclass's paintEvent, so it has to come before the ring is drawn.
    const bool handled = QAbstractButton::event(event);
    // Over whatever the subclass painted.
    if (event->type() == QEvent::Paint && hasKeyboardFocus()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(WexaMacTheme::gold(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(focusRingShape());
    }
    return handled;
}

QPainterPath HoverButton::focusRingShape() const
{
    // Half the 1.5 pen width, so the stroke stays inside the widget. A button 30 high has a ring
    // 28.5 high and radius 8; one 12 high gets 10.5 / 2 = 5.25.
    const QRectF ring = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const qreal radius = std::min(8.0, ring.height() / 2);
    QPainterPath path;
    path.addRoundedRect(ring, radius, radius);
    return path;
}

void HoverButton::focusInEvent(QFocusEvent* event)
{
    m_keyboard.focusIn(event->reason());
    QAbstractButton::focusInEvent(event);
    update();
}

void HoverButton::focusOutEvent(QFocusEvent* event)
{
    m_keyboard.focusOut(event->reason());
    QAbstractButton::focusOutEvent(event);
    update();
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void HoverButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void HoverButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled())
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
}

void HoverButton::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    // The new run starts from the progress reached so far, so a reversal does not jump: leaving at
    // 0.4 eases from 0.4 down to 0.
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(hovering ? 1.0 : 0.0);
    m_animation->start();
    hoverChanged();
    update();
}

} // namespace wexa
