/*
 * Paints an icon button from its look. The lit amount, from 0 to 1, blends the icon's colour and
 * fades in the hovered fill; it comes from the lit flag, the checked state or the hover progress
 * of the base class. A look with its own checked part bypasses that blend. Setting a name updates
 * the text, accessible name and tool tip together.
 */
#include "ui/icon_button.h"

#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

// Exactly from at 0 and to at 1.
QColor between(const QColor& from, const QColor& to, qreal t)
{
    // An invalid hovered colour means no change, and the ends return the given colours without
    // mixing.
    if (!to.isValid() || t <= 0)
        return from;
    return t >= 1 ? to : WexaMacTheme::mix(from, to, t);
}

QColor faded(QColor color, qreal t)
{
    // Scales the colour's own alpha rather than replacing it: alpha 0.5 at t = 0.5 gives 0.25.
    color.setAlphaF(float(color.alphaF() * t));
    return color;
}

} // namespace

IconButton::IconButton(const QString& icon, const QString& name, const Look& look, QWidget* parent)
    : HoverButton(look.hoverDuration, parent)
    , m_icon(icon)
    , m_look(look)
{
    setName(name);
    // The font must be set before the resize below, as the size hint measures the name in it.
    if (m_look.showText)
        setFont(m_look.font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Also where no layout sizes it (a card's corner).
    resize(sizeHint());
}

void IconButton::setName(const QString& name)
{
    setText(OutsideText::forButton(name));
    setAccessibleName(name);
    // The name may hold outside text ("Remove " and an entry's label).
    OutsideText::setToolTip(this, name);
    // Without shown text the size hint is the look's fixed size, so a new name cannot change it.
    if (m_look.showText)
        updateGeometry();
}

void IconButton::setLit(bool lit)
{
    m_lit = lit;
    update();
}

qreal IconButton::litAmount() const
{
    // The order matters: a lit or checked button counts as fully lit even when disabled, while
    // hovering counts only when enabled.
    if (m_lit || isChecked())
        return 1;
    if (!isEnabled())
        return 0;
    // With no duration the hover flag itself decides, so no intermediate progress is drawn.
    if (m_look.hoverDuration.count() == 0)
        return isHovering() ? 1 : 0;
    return hoverProgress();
}

QColor IconButton::iconColor() const
{
    if (showsChecked())
        return m_look.checked->color;
    return between(m_look.icon, m_look.iconHovered, litAmount());
}

QSize IconButton::sizeHint() const
{
    if (!m_look.showText)
        return m_look.size;
    // Icon, a gap of 5, the name and 4 spare at the right: a 12 pixel icon with a 40 pixel name is
    // 61 wide. The gap must match the one in paintEvent().
    const int textWidth = QFontMetrics(font()).horizontalAdvance(OutsideText::asWritten(text()));
    return { m_look.iconSide + 5 + textWidth + 4, m_look.size.height() };
}

QPainterPath IconButton::focusRingShape() const
{
    if (m_look.focusRadius < 0)
        return HoverButton::focusRingShape();
    QPainterPath path;
    path.addRoundedRect(
        QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), m_look.focusRadius, m_look.focusRadius);
    return path;
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = iconColor();
    // An empty checked icon falls back to the usual one; showsChecked() also guards the access to
    // the optional.
    const QString icon = showsChecked() && !m_look.checked->icon.isEmpty() ? m_look.checked->icon : m_icon;
    const QPixmap pixmap = ThemeIcon::pixmap(icon, m_look.iconSide, color, devicePixelRatioF());
    const int y = (height() - m_look.iconSide) / 2;
    if (m_look.showText) {
        painter.drawPixmap(0, y, pixmap);
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(rect().adjusted(m_look.iconSide + 5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
            OutsideText::asWritten(text()));
        return;
    }
    const bool outlined = m_look.border.alpha() > 0;
    // A one-pixel pen centred half a pixel inside covers whole pixels at the edge.
    const QRectF area = outlined ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    QPainterPath square;
    square.addRoundedRect(area, m_look.radius, m_look.radius);
    if (m_look.fill.alpha() > 0)
        painter.fillPath(square, m_look.fill);
    // The checked fill takes the place of the hovered fill, so the two never add up.
    if (showsChecked()) {
        painter.fillPath(square, m_look.checked->fill);
    } else {
        const qreal lit = litAmount();
        if (m_look.fillHovered.alpha() > 0 && lit > 0)
            painter.fillPath(square, faded(m_look.fillHovered, lit));
    }
    if (outlined) {
        painter.setPen(QPen(m_look.border, 1));
        painter.drawPath(square);
    }
    painter.drawPixmap(QPoint((width() - m_look.iconSide) / 2, y), pixmap);
}

} // namespace wexa
