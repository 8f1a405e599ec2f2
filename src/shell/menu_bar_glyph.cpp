/*
 * Draws a single letter onto a transparent image in the requested colour, measuring the font first
 * so that the image fits it.
 */
#include "shell/menu_bar_glyph.h"

#include "ui/wexa_mac_theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace wexa {

QImage MenuBarGlyph::image(qreal height, const QColor& color)
{
    QFont font
        = WexaMacTheme::hasTitleTypeface() ? WexaMacTheme::titleFont(height) : WexaMacTheme::font(height);
    const QString letter = QStringLiteral("w");
    const QFontMetricsF metrics(font);
    // Rounded up so that a fractional advance is not cut: 11.3 gives 12 + 2 = 14 pixels.
    const int width = int(std::ceil(metrics.horizontalAdvance(letter))) + 2;
    const int imageHeight = int(std::ceil(height)) + 4;

    QImage image(width, imageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(1, 1, width - 1, imageHeight - 1), Qt::AlignLeft | Qt::AlignVCenter, letter);
    return image;
}

} // namespace wexa
