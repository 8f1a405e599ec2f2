#pragma once

#include <QColor>
#include <QImage>

namespace wexa {

// The tray icon's image: a lower-case "w" in the title typeface.
class MenuBarGlyph {
public:
    // height in logical pixels; the image is height + 4 high and as wide as
    // the letter plus 2. Falls back to the plain system font without Fraunces.
    static QImage image(qreal height, const QColor& color = Qt::black);
};

} // namespace wexa
