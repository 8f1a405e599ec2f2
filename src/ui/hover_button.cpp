#include "ui/hover_button.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QVariantAnimation>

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
    setFocusPolicy(Qt::StrongFocus);
    m_animation->setDuration(int(hoverDuration.count()));
    m_animation->setEasingCurve(easeOut());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        hoverChanged();
        update();
    });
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
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(hovering ? 1.0 : 0.0);
    m_animation->start();
    hoverChanged();
    update();
}

} // namespace wexa
