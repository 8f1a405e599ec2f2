#pragma once

#include <QFont>
#include <QStringList>

namespace wexa {

// Text wrapped to a width and cut to at most some lines, the last cut line
// ending in "…".
QStringList clampedLines(const QString& text, const QFont& font, int width, int most);

} // namespace wexa
