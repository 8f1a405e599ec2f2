/*
 * Paints one tinted icon and nothing else, working out the tint afresh at each paint from the lit
 * flag and the hover state. The help text given at construction serves as button text, tooltip and
 * accessible name, but is not drawn.
 */
#include "mail/icon_button.h"

#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

IconButton::IconButton(const QString& icon, int iconSide, int side, const QString& help, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_icon(icon)
    , m_iconSide(iconSide)
    , m_side(side)
{
    // Reached with Tab only; a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(side, side);
    setText(help);
    setToolTip(help);
    setAccessibleName(help);
}

void IconButton::setLit(bool lit)
{
    m_lit = lit;
    update();
}

QColor IconButton::iconColor() const
{
    QColor rest = WexaMacTheme::secondary();
    rest.setAlphaF(0.6);
    return (m_lit || isHovering()) ? WexaMacTheme::ivory() : rest;
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap pixmap = ThemeIcon::pixmap(m_icon, m_iconSide, iconColor(), devicePixelRatioF());
    // Centred in whole pixels: an icon of 10 in a side of 22 starts at 6.
    painter.drawPixmap(QPoint((width() - m_iconSide) / 2, (height() - m_iconSide) / 2), pixmap);
}

QPainterPath IconButton::focusRingShape() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    return path;
}

} // namespace wexa
