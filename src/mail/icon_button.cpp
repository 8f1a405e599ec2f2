#include "mail/icon_button.h"

#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

IconButton::IconButton(const QString& icon, int iconSide, int side, const QString& help, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_icon(icon)
    , m_iconSide(iconSide)
    , m_side(side)
{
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
    painter.drawPixmap(QPoint((width() - m_iconSide) / 2, (height() - m_iconSide) / 2), pixmap);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(WexaMacTheme::gold(), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
}

} // namespace wexa
