#include "ui/gold_link.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

namespace {
constexpr auto kHoverDuration = std::chrono::milliseconds(140);
constexpr int kPadX = 8;
constexpr int kPadY = 4;
} // namespace

GoldLink::GoldLink(const QString& title, QWidget* parent)
    : HoverButton(kHoverDuration, parent)
{
    setText(title);
    setFont(WexaMacTheme::font(12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor GoldLink::textColor() const
{
    return WexaMacTheme::mix(WexaMacTheme::secondary(), WexaMacTheme::goldBright(), hoverProgress());
}

QSize GoldLink::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(text()) + 2 * kPadX, metrics.height() + 2 * kPadY };
}

void GoldLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont face = font();
    face.setUnderline(isUnderlined());
    painter.setFont(face);
    painter.setPen(textColor());
    painter.drawText(rect().adjusted(kPadX, kPadY, -kPadX, -kPadY), Qt::AlignCenter, text());
}

} // namespace wexa
