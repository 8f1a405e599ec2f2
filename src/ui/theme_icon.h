#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace wexa {

// The application's line icons (resources/icons/<name>.svg), drawn in one colour.
class ThemeIcon {
public:
    // A square pixmap of side logical pixels, sharp on the given pixel ratio.
    static QPixmap pixmap(const QString& name, int side, const QColor& color, qreal devicePixelRatio = 1);
};

} // namespace wexa
