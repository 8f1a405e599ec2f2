/*
 * Paints a pill-shaped switch and turns a click into a request. The background and the focus ring
 * share one outline helper. A click reaches nextCheckState(), which emits the opposite of the
 * current state, and the knob moves once the owner calls setOn().
 */
#include "diary/toggle_switch.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

QPainterPath track(const QRectF& area)
{
    QPainterPath path;
    path.addRoundedRect(area, area.height() / 2, area.height() / 2);
    return path;
}

} // namespace

ToggleSwitch::ToggleSwitch(const QString& name, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
{
    setCheckable(true);
    setText(name);
    setAccessibleName(name);
    setFixedSize(sizeHint());
}

// The base button would toggle itself here. Leaving out setChecked() keeps the old state on show,
// even when the save then fails.
void ToggleSwitch::nextCheckState() { Q_EMIT flipRequested(!isChecked()); }

QPainterPath ToggleSwitch::focusRingShape() const
{
    return track(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isOn()) {
        painter.fillPath(track(area), WexaMacTheme::gold());
    } else {
        painter.fillPath(track(area), QColor::fromRgbF(1, 1, 1, float(0.12 + 0.06 * hoverProgress())));
        painter.setPen(QPen(WexaMacTheme::border(), 1));
        painter.drawPath(track(area));
    }
    // At 34 by 20 the area is 32 by 18, so the knob is 14 wide and its left edge sits at 3 when
    // off and 17 when on.
    const qreal knob = area.height() - 4;
    const qreal x = isOn() ? area.right() - 2 - knob : area.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isOn() ? WexaMacTheme::ivory() : QColor::fromRgbF(0.8f, 0.78f, 0.74f));
    painter.drawEllipse(QRectF(x, area.top() + 2, knob, knob));
}

} // namespace wexa
