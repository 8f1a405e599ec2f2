/*
 * Renders a resource SVG into a square pixmap of one colour and keeps it in Qt's shared pixmap
 * cache, so a repeated request can skip the drawing.
 */
#include "ui/theme_icon.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace wexa {

QPixmap ThemeIcon::pixmap(const QString& name, int side, const QColor& color, qreal devicePixelRatio)
{
    // The key holds everything that changes the pixels, the colour's alpha included.
    const QString key = QStringLiteral("wexa-icon:%1:%2:%3:%4")
                            .arg(name)
                            .arg(side)
                            .arg(color.name(QColor::HexArgb))
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    // Rounded up: 9 logical pixels at a ratio of 1.25 take 12.
    const int pixels = qCeil(side * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // The drawing is black; keep its shape and paint it in the colour asked for.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    // Set after painting, because render and fillRect above work in device pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace wexa
