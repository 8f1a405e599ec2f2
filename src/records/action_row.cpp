/*
 * Draws a clickable row by hand, with the icon at the left and the text after it. The text is
 * stored in the form made for buttons, so measuring and painting both turn it back with
 * asWritten().
 */
#include "records/action_row.h"

#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

ActionRow::ActionRow(const QString& icon, const QString& text, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(0), parent)
    , m_icon(icon)
{
    setText(OutsideText::forButton(text));
    // Tab reaches the row but a click does not focus it, so a click leaves no lasting highlight.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ActionRow::sizeHint() const
{
    // Font and the 14 + 8 offset must match paintEvent(), which starts the text at 22.
    const QFontMetrics metrics(WexaMacTheme::font(12.5));
    return QSize(14 + 8 + metrics.horizontalAdvance(OutsideText::asWritten(text())),
        std::max(20, metrics.height() + 4));
}

void ActionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor color = isHovering() || hasFocus() ? WexaMacTheme::goldBright() : WexaMacTheme::ivory();
    painter.drawPixmap(
        QPoint(1, (height() - 12) / 2), ThemeIcon::pixmap(m_icon, 12, color, devicePixelRatioF()));
    painter.setFont(WexaMacTheme::font(12.5));
    painter.setPen(color);
    painter.drawText(
        rect().adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, OutsideText::asWritten(text()));
}

} // namespace wexa
