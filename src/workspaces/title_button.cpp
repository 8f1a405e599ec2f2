/*
 * Draws the title as plain left-aligned text, measuring and painting the same
 * OutsideText::asWritten form of the button's text so that the size hint fits what is drawn.
 */
#include "workspaces/title_button.h"

#include "ui/outside_text.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

TitleButton::TitleButton(QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
{
    setFont(WexaMacTheme::titleFont(17));
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TitleButton::sizeHint() const
{
    // The 4 spare pixels cover the one-pixel inset on each side in paintEvent(), so a title at its
    // hinted width is not elided.
    return { QFontMetrics(font()).horizontalAdvance(OutsideText::asWritten(text())) + 4,
        QFontMetrics(font()).height() + 4 };
}

// Lets a layout squeeze the button below its title's width; paintEvent() then elides the end.
QSize TitleButton::minimumSizeHint() const { return { 40, sizeHint().height() }; }

void TitleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(WexaMacTheme::ivory());
    painter.setFont(font());
    const QString shown
        = QFontMetrics(font()).elidedText(OutsideText::asWritten(text()), Qt::ElideRight, width() - 2);
    painter.drawText(rect().adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace wexa
