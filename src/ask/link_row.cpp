/*
 * Paints an answer's link as an icon and a title with no frame, and sizes itself from both. The
 * icon's side and the gap come from the owner, and the size hints and painting must use them alike
 * so that the text fits.
 */
#include "ask/link_row.h"

#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

LinkRow::LinkRow(const QString& title, const QString& path, int iconSize, int spacing, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_path(path)
    , m_icon(iconSize)
    , m_spacing(spacing)
{
    setText(OutsideText::forButton(title));
    OutsideText::setToolTip(this, title);
    setFont(WexaMacTheme::font(12, QFont::Medium));
    // Maximum keeps the row from growing past its title, while minimumSizeHint lets it shrink,
    // with the title elided.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize LinkRow::sizeHint() const
{
    return { m_icon + m_spacing + fontMetrics().horizontalAdvance(OutsideText::asWritten(text())) + 2,
        std::max(m_icon, fontMetrics().height()) + 4 };
}

// With an icon of 11 and a gap of 6 the row can shrink to 37 pixels, 20 of them for text.
QSize LinkRow::minimumSizeHint() const { return { m_icon + m_spacing + 20, sizeHint().height() }; }

void LinkRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor color = WexaMacTheme::gold();
    painter.drawPixmap(QPoint(0, (height() - m_icon) / 2),
        ThemeIcon::pixmap(QStringLiteral("arrow-up-right-square"), m_icon, color, devicePixelRatioF()));
    const QRect textArea = rect().adjusted(m_icon + m_spacing, 0, 0, 0);
    painter.setPen(color);
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(OutsideText::asWritten(text()), Qt::ElideRight, textArea.width()));
}

} // namespace wexa
