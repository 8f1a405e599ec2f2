/*
 * Paints a row of the settings list by its state: chosen, hovered or plain. A click doesn't change
 * which row is checked, as nextCheckState() does nothing; whoever owns the rows must set it.
 */
#include "setup/settings_sidebar_row.h"

#include "setup/settings_row_accessible.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

SettingsSidebarRow::SettingsSidebarRow(const QString& title, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_title(title)
{
    SettingsRowAccessible::install();
    // A button reads a single & in its text as a shortcut mark, so "R&D" is stored as "R&&D";
    // painting uses m_title, which isn't doubled.
    setText(QString(title).replace(u'&', QStringLiteral("&&")));
    setAccessibleName(title);
    setCheckable(true);
    setFont(WexaMacTheme::font(12.5));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(32);
}

QSize SettingsSidebarRow::sizeHint() const
{
    // Measured in semibold even when not chosen, so choosing the row doesn't change its width; 24
    // is the 12 pixels that painting leaves on each side.
    return { QFontMetrics(WexaMacTheme::font(12.5, QFont::DemiBold)).horizontalAdvance(m_title) + 24, 32 };
}

void SettingsSidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChecked();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    if (chosen)
        painter.fillPath(shape, WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.12));
    else if (hoverProgress() > 0)
        painter.fillPath(shape, WexaMacTheme::faded(WexaMacTheme::card(), hoverProgress()));
    painter.setFont(WexaMacTheme::font(12.5, chosen ? QFont::DemiBold : QFont::Normal));
    painter.setPen(chosen ? WexaMacTheme::goldBright() : WexaMacTheme::secondary());
    painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

} // namespace wexa
