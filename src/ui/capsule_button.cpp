/*
 * Paints a button from its Look: a rounded outline with a fill, a stroke and an optional icon
 * before the text. hoverAmount gives the one number by which text, fill and stroke colours are
 * blended, so they change in step. shape builds the painted outline and, where the Look asks for
 * it, the focus ring and the clickable area. The button stores its text as OutsideText::forButton
 * returns it, so asWritten is applied before the text is measured or drawn.
 */
#include "ui/capsule_button.h"

#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

// Exactly from at 0 and to at 1.
QColor between(const QColor& from, const QColor& to, qreal t)
{
    // An invalid hovered colour means the look has none, and the resting colour stays.
    if (!to.isValid() || t <= 0)
        return from;
    return t >= 1 ? to : WexaMacTheme::mix(from, to, t);
}

} // namespace

CapsuleButton::CapsuleButton(const QString& text, const Look& look, QWidget* parent)
    : HoverButton(look.hoverDuration, parent)
    , m_look(look)
{
    setText(OutsideText::forButton(text));
    setFont(m_look.font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleButton::setTitle(const QString& text)
{
    // text() holds the converted form, so the new title is converted before the two are compared.
    const QString buttonText = OutsideText::forButton(text);
    if (buttonText == this->text())
        return;
    setText(buttonText);
    // The size policy is fixed and the width follows the text, so the layout must ask for sizeHint
    // again.
    updateGeometry();
}

qreal CapsuleButton::hoverAmount() const
{
    // A disabled button keeps its resting colours even under the pointer.
    if (!isEnabled())
        return 0;
    if (m_look.hoverDuration.count() == 0)
        return isHovering() ? 1 : 0;
    return hoverProgress();
}

QColor CapsuleButton::textColor() const { return between(m_look.text, m_look.textHovered, hoverAmount()); }

QColor CapsuleButton::fillColor() const { return between(m_look.fill, m_look.fillHovered, hoverAmount()); }

QColor CapsuleButton::strokeColor() const
{
    return between(m_look.stroke, m_look.strokeHovered, hoverAmount());
}

QSize CapsuleButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins& padding = m_look.padding;
    // The gap counts only along with an icon. Side padding of 12, an icon of 14, a gap of 6 and
    // text of 50 make a width of 94.
    const int icon = m_look.icon.isEmpty() ? 0 : m_look.iconSide + m_look.iconGap;
    const int height
        = m_look.height > 0 ? m_look.height : metrics.height() + padding.top() + padding.bottom();
    return { padding.left() + icon + metrics.horizontalAdvance(OutsideText::asWritten(text()))
            + padding.right(),
        height };
}

QPainterPath CapsuleButton::shape(const QRectF& area) const
{
    // A negative radius asks for round ends: half the height, so 14 for an area 28 high. Zero
    // gives square corners.
    const qreal radius = m_look.radius >= 0 ? m_look.radius : area.height() / 2;
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    return path;
}

QPainterPath CapsuleButton::focusRingShape() const
{
    if (!m_look.ringInset)
        return HoverButton::focusRingShape();
    const qreal inset = *m_look.ringInset;
    // A positive inset moves the ring inwards, a negative one outwards.
    return shape(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

bool CapsuleButton::hitButton(const QPoint& position) const
{
    if (!m_look.hitsShapeOnly)
        return HoverButton::hitButton(position);
    // Clicks in the corners outside the curve are not taken.
    return shape(QRectF(rect())).contains(position);
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(m_look.disabledOpacity);
    // A 1-pixel line is centred on its path, so half a pixel inwards keeps all of it inside the
    // widget: 100 by 28 becomes 99 by 27.
    const QRectF area = m_look.inset ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    const QPainterPath outline = shape(area);
    const QColor fill = fillColor();
    if (fill.alpha() > 0)
        painter.fillPath(outline, fill);
    const QColor stroke = strokeColor();
    if (stroke.alpha() > 0) {
        painter.setPen(QPen(stroke, 1));
        painter.drawPath(outline);
    }
    const QColor color = textColor();
    painter.setFont(font());
    painter.setPen(color);
    const QString shown = OutsideText::asWritten(text());
    if (m_look.icon.isEmpty()) {
        painter.drawText(rect(), Qt::AlignCenter, shown);
        return;
    }
    // The icon and text offsets match the sum in sizeHint; changing one without the other would
    // clip the text or leave a gap.
    const int left = m_look.padding.left();
    painter.drawPixmap(QRect(left, (height() - m_look.iconSide) / 2, m_look.iconSide, m_look.iconSide),
        ThemeIcon::pixmap(m_look.icon, m_look.iconSide, color, devicePixelRatioF()));
    painter.drawText(rect().adjusted(left + m_look.iconSide + m_look.iconGap, 0, -m_look.padding.right(), 0),
        Qt::AlignVCenter | Qt::AlignLeft, shown);
}

} // namespace wexa
