/*
 * Paints a small button by hand: an icon, either centred on a rounded square or followed by the
 * button's name as text. The look given to the constructor decides which, and sizeHint() and
 * paintEvent() branch on the same showText flag, so the measured and the painted layout must
 * change together.
 */
#include "workspaces/glyph_button.h"

#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

// The section's icons live in a resource file of its own.
static void initWorkspaceIcons() { Q_INIT_RESOURCE(workspaces); }

namespace wexa {

GlyphButton::GlyphButton(const QString& icon, const QString& name, const Look& look, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_icon(icon)
    , m_look(look)
{
    initWorkspaceIcons();
    setText(name);
    setToolTip(name);
    setAccessibleName(name);
    // Font and text are both in place before the resize below, because sizeHint() measures the
    // text in this font when it is shown.
    setFont(WexaMacTheme::font(12.5));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Also where no layout sizes it (the card's corner).
    resize(sizeHint());
}

QSize GlyphButton::sizeHint() const
{
    if (!m_look.showText)
        return m_look.size;
    // Icon, a gap of 5, the text and 4 to spare: a 12 pixel icon with a 40 pixel text makes 61.
    // paintEvent() starts the text at the same iconSide + 5.
    return { m_look.iconSide + 5 + QFontMetrics(font()).horizontalAdvance(text()) + 4, m_look.size.height() };
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A checked button is drawn as if fully hovered, wherever the pointer is.
    const qreal lit = isChecked() ? 1.0 : hoverProgress();
    if (!m_look.showText) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), m_look.radius, m_look.radius);
        painter.fillPath(shape, m_look.rest);
        painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, float(0.06 * lit)));
    }
    const QColor color = WexaMacTheme::mix(m_look.icon, WexaMacTheme::goldBright(), lit);
    const QPixmap icon = ThemeIcon::pixmap(m_icon, m_look.iconSide, color, devicePixelRatioF());
    const int y = (height() - m_look.iconSide) / 2;
    if (!m_look.showText) {
        painter.drawPixmap((width() - m_look.iconSide) / 2, y, icon);
        return;
    }
    painter.drawPixmap(0, y, icon);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(rect().adjusted(m_look.iconSide + 5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace wexa
