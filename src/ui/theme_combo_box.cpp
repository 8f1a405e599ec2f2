#include "ui/theme_combo_box.h"

#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QAbstractItemView>
#include <QPainter>

namespace wexa {

ThemeComboBox::ThemeComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setFont(WexaMacTheme::font(12.5));
    setStyleSheet(
        QStringLiteral("QComboBox { background: rgba(0, 0, 0, 71); border: 1px solid %1; border-radius: 8px;"
                       " padding: 4px 26px 4px 10px; color: %2; min-height: 20px; }"
                       " QComboBox:hover, QComboBox:focus { border-color: %4; }"
                       " QComboBox::drop-down { border: none; width: 22px; }"
                       " QComboBox QAbstractItemView { background: %3; color: %2; border: 1px solid %1;"
                       " selection-background-color: %4; selection-color: %3; outline: none; }")
            .arg(WexaMacTheme::border().name(QColor::HexArgb), WexaMacTheme::ivory().name(),
                WexaMacTheme::obsidian().name(), WexaMacTheme::gold().name()));
}

void ThemeComboBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    // The style sheet leaves the drop-down without its arrow.
    constexpr int side = 9;
    QPainter painter(this);
    painter.drawPixmap(QRect(width() - 10 - side, (height() - side) / 2, side, side),
        ThemeIcon::pixmap(
            QStringLiteral("chevron-down"), side, WexaMacTheme::secondary(), devicePixelRatioF()));
}

} // namespace wexa
