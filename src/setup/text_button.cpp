/*
 * Draws a text-only button that wraps and brightens on hover. The label is stored in the form
 * OutsideText::forButton gives, so measuring and painting both read it back through asWritten and
 * work on the same string.
 */
#include "setup/text_button.h"

#include "ui/outside_text.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

namespace {
constexpr auto kHoverDuration = std::chrono::milliseconds(120);
// Shared by heightForWidth() and paintEvent(), so the measured line breaks match the painted ones.
constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
} // namespace

TextButton::TextButton(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : HoverButton(kHoverDuration, parent)
    , m_color(color)
{
    setText(OutsideText::forButton(text));
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TextButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize TextButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(OutsideText::asWritten(text())) + 8, metrics.height() + 4 };
}

QSize TextButton::minimumSizeHint() const { return { 40, QFontMetrics(font()).height() + 4 }; }

int TextButton::heightForWidth(int width) const
{
    // A width of 100 leaves 96 for the text, just as painting insets 2 on each side. The minimum
    // of 1 keeps the rectangle valid for tiny widths, and 10000 leaves ample height for wrapped
    // lines.
    return QFontMetrics(font())
               .boundingRect(
                   QRect(0, 0, std::max(1, width - 4), 10000), kFlags, OutsideText::asWritten(text()))
               .height()
        + 4;
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    // Scaled so that full hover doesn't replace the button's own color: a progress of 0.5 gives a
    // mix factor of 0.3.
    painter.setPen(WexaMacTheme::mix(m_color, WexaMacTheme::goldBright(), 0.6 * hoverProgress()));
    painter.drawText(rect().adjusted(2, 2, -2, -2), kFlags, OutsideText::asWritten(text()));
}

} // namespace wexa
