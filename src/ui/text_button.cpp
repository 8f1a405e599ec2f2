/*
 * Draws a button as bare text and measures it with the font, padding and flags it is painted with,
 * so that size and drawing agree. The constructor stores the text in the form
 * OutsideText::forButton gives, so measuring and painting pass text() through asWritten first.
 */
#include "ui/text_button.h"

#include "ui/outside_text.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

#include <algorithm>

namespace wexa {

TextButton::TextButton(const QString& text, const Look& look, QWidget* parent)
    : HoverButton(look.hoverDuration, parent)
    , m_look(look)
{
    setText(OutsideText::forButton(text));
    setFont(m_look.font);
    setSizePolicy(m_look.wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextButton::setColor(const QColor& color)
{
    if (color == m_look.color)
        return;
    m_look.color = color;
    update();
}

QColor TextButton::textColor() const
{
    if (!m_look.hovered.isValid() || !isEnabled())
        return m_look.color;
    // A zero duration skips the animation: hover is 0 or 1 at once. A strength of 0.5 at progress
    // 0.5 gives t = 0.25.
    const qreal hover = m_look.hoverDuration.count() == 0 ? (isHovering() ? 1.0 : 0.0) : hoverProgress();
    const qreal t = m_look.hoverStrength * hover;
    if (t <= 0)
        return m_look.color;
    return t >= 1 ? m_look.hovered : WexaMacTheme::mix(m_look.color, m_look.hovered, t);
}

int TextButton::flags() const { return int(m_look.alignment) | (m_look.wraps ? Qt::TextWordWrap : 0); }

QSize TextButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins& padding = m_look.padding;
    return { metrics.horizontalAdvance(OutsideText::asWritten(text())) + padding.left() + padding.right()
            + m_look.slack,
        metrics.height() + padding.top() + padding.bottom() };
}

QSize TextButton::minimumSizeHint() const
{
    if (!m_look.wraps)
        return sizeHint();
    // A wrapping button may shrink to 40 pixels and one line's height; heightForWidth then tells
    // what the broken text needs.
    return { 40, QFontMetrics(font()).height() + m_look.padding.top() + m_look.padding.bottom() };
}

int TextButton::heightForWidth(int width) const
{
    const QMargins& padding = m_look.padding;
    // The 10000 is only headroom for the lines to wrap into. Padding wider than the button still
    // leaves the text 1 pixel.
    const QRect room(0, 0, std::max(1, width - padding.left() - padding.right()), 10000);
    return QFontMetrics(font()).boundingRect(room, flags(), OutsideText::asWritten(text())).height()
        + padding.top() + padding.bottom();
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont face = font();
    if (isUnderlined())
        face.setUnderline(true);
    painter.setFont(face);
    painter.setPen(textColor());
    painter.drawText(rect() - m_look.padding, flags(), OutsideText::asWritten(text()));
}

} // namespace wexa
