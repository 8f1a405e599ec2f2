/*
 * Styles a stock combo box with one style sheet, built in the constructor from the look and the
 * theme's colours. The base class paints the field from that sheet, and paintEvent then adds the
 * chevron on top, reading its inset from m_look.
 */
#include "ui/theme_combo_box.h"

#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QAbstractItemView>
#include <QPainter>

namespace wexa {

ThemeComboBox::ThemeComboBox(QWidget* parent)
    : ThemeComboBox(Look {}, parent)
{
}

ThemeComboBox::ThemeComboBox(const Look& look, QWidget* parent)
    : QComboBox(parent)
    , m_look(look)
{
    setFont(WexaMacTheme::font(look.fontSize));
    const QMargins& padding = look.padding;
    const QString minimumHeight = look.minimumTextHeight > 0
        ? QStringLiteral(" min-height: %1px;").arg(look.minimumTextHeight)
        : QString();
    // The first arg call fills %1 to %4 with colours; each later one fills the lowest number left,
    // so their order matters. Padding goes in as top, right, bottom, left, unlike QMargins: the
    // default { 10, 4, 26, 4 } becomes 4px 26px 4px 10px.
    setStyleSheet(
        QStringLiteral("QComboBox { background: rgba(0, 0, 0, 71); border: 1px solid %1; border-radius: %5px;"
                       " padding: %6px %7px %8px %9px; color: %2;%10 }"
                       " QComboBox:hover, QComboBox:focus { border-color: %4; }"
                       " QComboBox::drop-down { border: none; width: 22px; }"
                       " QComboBox QAbstractItemView { background: %3; color: %2; border: 1px solid %1;"
                       " selection-background-color: %4; selection-color: %3; outline: none; }")
            .arg(WexaMacTheme::border().name(QColor::HexArgb), WexaMacTheme::ivory().name(),
                WexaMacTheme::obsidian().name(), WexaMacTheme::gold().name())
            .arg(look.radius)
            .arg(padding.top())
            .arg(padding.right())
            .arg(padding.bottom())
            .arg(padding.left())
            .arg(minimumHeight));
}

void ThemeComboBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    // The style sheet leaves the drop-down without its arrow.
    constexpr int side = 9;
    QPainter painter(this);
    // In a field 200 wide and 30 high with an inset of 10, the chevron starts at x = 181, y = 10.
    painter.drawPixmap(QRect(width() - m_look.chevronInset - side, (height() - side) / 2, side, side),
        ThemeIcon::pixmap(
            QStringLiteral("chevron-down"), side, WexaMacTheme::secondary(), devicePixelRatioF()));
}

} // namespace wexa
