/*
 * Sizes and paints a button from a Look given at construction. The size hint and the drawing use
 * the same font and text, so a new text needs updateGeometry() for the layout to follow.
 */
#include "setup/capsule_button.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

CapsuleButton::CapsuleButton(const QString& text, Look look, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_look(std::move(look))
{
    setText(text);
    setFont(m_look.font);
    // Fixed both ways, so the size hint is the size a layout gives it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CapsuleButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A text 15 high with 6 of padding above and below gives 27; a height above 0 in the look
    // replaces that sum.
    const int height = m_look.height > 0 ? m_look.height
                                         : metrics.height() + m_look.padding.top() + m_look.padding.bottom();
    return { metrics.horizontalAdvance(text()) + m_look.padding.left() + m_look.padding.right(), height };
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A radius of 0 is kept and gives square corners; a negative one means half the height.
    const qreal radius = m_look.radius >= 0 ? m_look.radius : height() / 2.0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    // The share of bright gold grows with the hover, up to 0.35 at a progress of 1.
    painter.fillPath(
        shape, WexaMacTheme::mix(m_look.fill, WexaMacTheme::goldBright(), 0.35 * hoverProgress()));
    painter.setFont(font());
    painter.setPen(m_look.text);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace wexa
