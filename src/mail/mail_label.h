#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

namespace wexa {

// A plain-text label in one font and colour, as the mail views use them.
QLabel* mailLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent);

} // namespace wexa
