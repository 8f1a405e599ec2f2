#include "ui/chip.h"

#include "ui/outside_text.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

constexpr auto kHover = std::chrono::milliseconds(120);
constexpr int kPadding = 14;

QPainterPath capsule(const QRectF& area)
{
    QPainterPath path;
    path.addRoundedRect(area, area.height() / 2, area.height() / 2);
    return path;
}

} // namespace

Chip::Chip(const QString& text, QWidget* parent)
    : HoverButton(kHover, parent)
{
    setText(OutsideText::forButton(text));
    setFont(WexaMacTheme::font(12.5));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor Chip::textColor() const
{
    return WexaMacTheme::mix(WexaMacTheme::secondary(), WexaMacTheme::ivory(), hoverProgress());
}

QColor Chip::fillColor() const
{
    return WexaMacTheme::mix(WexaMacTheme::card(), WexaMacTheme::cardHovered(), hoverProgress());
}

QColor Chip::strokeColor() const
{
    return WexaMacTheme::mix(WexaMacTheme::border(), WexaMacTheme::goldOutline(), hoverProgress());
}

QSize Chip::sizeHint() const
{
    return { fontMetrics().horizontalAdvance(OutsideText::asWritten(text())) + 2 * kPadding, kHeight };
}

void Chip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(shape, fillColor());
    painter.setPen(QPen(strokeColor(), 1));
    painter.drawPath(shape);
    painter.setPen(textColor());
    painter.drawText(
        rect().adjusted(kPadding, 0, -kPadding, 0), Qt::AlignCenter, OutsideText::asWritten(text()));
}

bool Chip::hitButton(const QPoint& position) const { return capsule(QRectF(rect())).contains(position); }

} // namespace wexa
