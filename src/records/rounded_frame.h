#pragma once

#include <QtGlobal>

class QColor;
class QWidget;

namespace wexa {

// Paints the rounded shape the records' cards, rows and fields are drawn as:
// the widget's rectangle filled, with a one-pixel border on its edge.
void paintRoundedFrame(QWidget* widget, qreal radius, const QColor& fill, const QColor& border);

} // namespace wexa
