/*
 * Draws a gold button whose shape decides its font, padding, height and corner radius together.
 * One outline serves both the fill and the focus ring, so the two always match.
 */
#include "setup/setup_pill_button.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

SetupPillButton::SetupPillButton(const QString& text, Shape shape, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_shape(shape)
{
    setText(text);
    setFont(shape == Shape::Capsule ? WexaMacTheme::font(12, QFont::Medium)
                                    : WexaMacTheme::font(13, QFont::DemiBold));
    // With this policy and a minimum equal to the size hint, a layout neither stretches the button
    // nor squeezes its text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SetupPillButton::sizeHint() const
{
    const int padding = m_shape == Shape::Capsule ? 12 : 22;
    // A text 60 wide gives 84 by 30 as a capsule and 104 by 52 as the tall shape.
    return { fontMetrics().horizontalAdvance(text()) + 2 * padding, m_shape == Shape::Capsule ? 30 : 52 };
}

QPainterPath SetupPillButton::outline() const
{
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the inset height makes the ends fully round: a button 30 high leaves 29, so the radius
    // is 14.5.
    const qreal radius = m_shape == Shape::Capsule ? area.height() / 2 : 12;
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    return shape;
}

// The shared focus ring follows the button's own outline.
QPainterPath SetupPillButton::focusRingShape() const { return outline(); }

void SetupPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.fillPath(
        outline(), isEnabled() && isHovering() ? WexaMacTheme::goldBright() : WexaMacTheme::gold());
    painter.setPen(WexaMacTheme::obsidian());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace wexa
