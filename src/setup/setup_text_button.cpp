/*
 * Draws a button as bare text, sized to that text, in a colour its owner can change later.
 */
#include "setup/setup_text_button.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

SetupTextButton::SetupTextButton(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_color(color)
{
    setText(text);
    setAccessibleName(text);
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SetupTextButton::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    // A new colour leaves the size alone, so a repaint is enough and no new layout is asked for.
    m_color = color;
    update();
}

QSize SetupTextButton::sizeHint() const
{
    // This leaves two pixels on each side of the text.
    return { fontMetrics().horizontalAdvance(text()) + 4, fontMetrics().height() + 4 };
}

void SetupTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace wexa
