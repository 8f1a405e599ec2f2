/*
 * Paints a round button inside a larger square widget: the glow first, then the disc over it, then
 * a cross or a letter. Painting and the click test both take their geometry from circle(), so what
 * is drawn and what can be clicked stay together.
 */
#include "ask/dock_button.h"

#include "ui/soft_shadow.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

DockButton::DockButton(QWidget* parent)
    : HoverButton(std::chrono::milliseconds(140), parent)
{
    setText(QStringLiteral("Ask Wexa"));
    setToolTip(text());
    setFixedSize(sizeHint());
}

void DockButton::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    update();
}

QRect DockButton::circle() const { return { kMargin, kMargin, kDiameter, kDiameter }; }

// Clicks on the glow and in the corners are refused. The point (20, 20) lies in the circle's
// bounding square but about 37 from its centre at (46, 46), beyond the radius of 26.
bool DockButton::hitButton(const QPoint& position) const
{
    QPainterPath shape;
    shape.addEllipse(QRectF(circle()));
    return shape.contains(position);
}

void DockButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal hover = hoverProgress();
    const QRectF round(circle());
    QColor glow = WexaMacTheme::gold();
    glow.setAlphaF(float(0.25 + 0.20 * hover));
    // At full hover the 16 here and the 4-pixel drop come to the 20 of kMargin; a larger glow may
    // need a larger margin.
    SoftShadow::paint(painter, round, kDiameter / 2.0, glow, 10 + 6 * hover, QPointF(0, 4));

    QLinearGradient fill(round.topLeft(), round.bottomLeft());
    fill.setColorAt(0, WexaMacTheme::goldBright());
    // Hover moves only the lower colour, towards the upper one, so the gradient flattens as the
    // disc brightens.
    fill.setColorAt(1, WexaMacTheme::mix(WexaMacTheme::gold(), WexaMacTheme::goldBright(), hover));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(round);

    if (m_open) {
        constexpr int kCross = 15;
        painter.drawPixmap(QPointF(round.center().x() - kCross / 2.0, round.center().y() - kCross / 2.0),
            ThemeIcon::pixmap(
                QStringLiteral("xmark"), kCross, WexaMacTheme::obsidian(), devicePixelRatioF()));
        return;
    }
    painter.setFont(WexaMacTheme::titleFont(24));
    painter.setPen(WexaMacTheme::obsidian());
    // Both edges move up by 2, which lifts the letter without changing the height it is centred
    // in.
    painter.drawText(round.adjusted(0, -2, 0, -2), Qt::AlignCenter, QStringLiteral("w"));
}

} // namespace wexa
