#include "diary/sheet_face.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace wexa {

void paintSheetFace(QWidget& sheet)
{
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(sheet.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(shape, WexaMacTheme::obsidian());
    painter.setPen(QPen(WexaMacTheme::border(), 1));
    painter.drawPath(shape);
}

} // namespace wexa
