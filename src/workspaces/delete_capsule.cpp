/*
 * Draws a fixed-size capsule button whose fill changes with the hover progress.
 */
#include "workspaces/delete_capsule.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

DeleteCapsule::DeleteCapsule(QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
{
    setText(QStringLiteral("Delete"));
    setFont(WexaMacTheme::font(13, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The text's width plus 16 on each side; at 30 high the corner radius is 15, which makes the ends
// half circles.
QSize DeleteCapsule::sizeHint() const { return { QFontMetrics(font()).horizontalAdvance(text()) + 32, 30 }; }

void DeleteCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // A progress of 0.5 passes 0.06 to mix(), so the hover stays faint.
    painter.fillPath(shape, WexaMacTheme::mix(WexaMacTheme::bad(), Qt::white, 0.12 * hoverProgress()));
    painter.setPen(QColor::fromRgbF(0.16f, 0.06f, 0.06f));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace wexa
