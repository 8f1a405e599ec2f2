/*
 * Carries text through drag and drop: preview paints the picture, start runs the drag with it, and
 * firstString reads the text on the receiving side.
 */
#include "records/drag_text.h"

#include "ui/wexa_mac_theme.h"

#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace wexa::DragText {

std::optional<QString> firstString(const QMimeData* data)
{
    if (!data || !data->hasText())
        return std::nullopt;
    const QString text = data->text();
    // "a\nb" gives "a"; a text that starts with a line break gives an empty string, not nothing.
    const qsizetype end = text.indexOf(u'\n');
    return end < 0 ? text : text.first(end);
}

void start(QWidget* source, const QString& text, const QPixmap& preview)
{
    auto* drag = new QDrag(source);
    auto* data = new QMimeData;
    data->setText(text);
    drag->setMimeData(data);
    drag->setPixmap(preview);
    // The hot spot is in logical pixels: a 200-pixel width at ratio 2 puts it at 50.
    drag->setHotSpot(QPoint(preview.width() / 2, preview.height() / 2) / preview.devicePixelRatio());
    // Returns only when the drag has ended.
    drag->exec(Qt::MoveAction);
}

QPixmap preview(const QString& text, int pixelSize, bool medium, int padding, qreal radius)
{
    const QFont font = WexaMacTheme::font(pixelSize, medium ? QFont::Medium : QFont::Normal);
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(text) + 2 * padding, metrics.height() + 2 * padding);
    QPixmap pixmap(size);
    // A new pixmap's contents are undefined, and the corners outside the rounded shape must stay
    // clear.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    painter.fillPath(shape, WexaMacTheme::obsidian());
    painter.fillPath(shape, WexaMacTheme::card());
    painter.setFont(font);
    painter.setPen(WexaMacTheme::ivory());
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return pixmap;
}

} // namespace wexa::DragText
