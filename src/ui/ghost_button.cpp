#include "ui/ghost_button.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {
constexpr auto kHoverDuration = std::chrono::milliseconds(120);
constexpr int kHeight = 30;
constexpr int kPadX = 12;
constexpr qreal kCornerRadius = 8;
} // namespace

GhostButton::GhostButton(const QString& title, QWidget* parent)
    : HoverButton(kHoverDuration, parent)
{
    setText(title);
    setFont(WexaMacTheme::font(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor GhostButton::textColor() const
{
    return WexaMacTheme::mix(WexaMacTheme::secondary(), WexaMacTheme::goldBright(), hoverProgress());
}

QColor GhostButton::fillColor() const { return QColor::fromRgbF(1, 1, 1, float(0.06 * hoverProgress())); }

QColor GhostButton::strokeColor() const
{
    QColor halfGold = WexaMacTheme::gold();
    halfGold.setAlphaF(0.5f);
    return WexaMacTheme::mix(WexaMacTheme::border(), halfGold, hoverProgress());
}

QSize GhostButton::sizeHint() const
{
    return { QFontMetrics(font()).horizontalAdvance(text()) + 2 * kPadX, kHeight };
}

void GhostButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, fillColor());
    painter.setPen(QPen(strokeColor(), 1));
    painter.drawPath(shape);
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace wexa
