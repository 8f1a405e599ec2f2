/*
 * Paints a vertical gradient with one static function, which the widget's own paint event calls
 * with its whole rectangle.
 */
#include "ui/wexa_background.h"

#include "ui/wexa_mac_theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace wexa {

WexaBackground::WexaBackground(QWidget* parent)
    : QWidget(parent)
{
    // Qt no longer clears the widget before painting, so paintEvent() has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WexaBackground::paint(QPainter& painter, const QRect& area)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgbF(0.086f, 0.078f, 0.09f));
    gradient.setColorAt(1, WexaMacTheme::obsidian());
    painter.fillRect(area, gradient);
}

void WexaBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect());
}

} // namespace wexa
