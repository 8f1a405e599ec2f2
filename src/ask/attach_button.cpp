/*
 * Paints the attach button itself: the constructor fixes its text and size, and paintEvent() draws
 * the rounded field first and the paperclip over it.
 */
#include "ask/attach_button.h"

#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

constexpr int kIcon = 16;
constexpr qreal kRadius = 12;

} // namespace

AttachButton::AttachButton(QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
{
    setText(QStringLiteral("Attach a document"));
    // paintEvent() doesn't draw the text, so the tool tip is where the user sees it.
    setToolTip(text());
    setFixedSize(kSide, kSide);
}

void AttachButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.03f));
    painter.setPen(QPen(WexaMacTheme::border(), 1));
    painter.drawPath(shape);
    QColor icon = WexaMacTheme::ivory();
    icon.setAlphaF(0.75f);
    // Centred: (44 - 16) / 2 leaves 14 pixels on each side.
    painter.drawPixmap(QPoint((width() - kIcon) / 2, (height() - kIcon) / 2),
        ThemeIcon::pixmap(QStringLiteral("paperclip"), kIcon, icon, devicePixelRatioF()));
}

} // namespace wexa
