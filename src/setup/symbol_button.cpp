/*
 * Paints a centred theme icon whose color follows the hover progress, with the name serving as
 * both accessible name and tooltip.
 */
#include "setup/symbol_button.h"

#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

SymbolButton::SymbolButton(const QString& icon, int side, const QString& name, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_icon(icon)
    , m_side(side)
{
    setAccessibleName(name);
    setToolTip(name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor color = WexaMacTheme::mix(WexaMacTheme::secondary(), WexaMacTheme::ivory(), hoverProgress());
    const QPixmap icon = ThemeIcon::pixmap(m_icon, m_side, color, devicePixelRatioF());
    // With a side of 16 and the hinted width of 24, the icon starts at (24 - 16) / 2 = 4.
    painter.drawPixmap(QPoint((width() - m_side) / 2, (height() - m_side) / 2), icon);
}

} // namespace wexa
