#pragma once

class QColor;
class QFont;
class QLabel;
class QString;
class QWidget;

namespace wexa {

// A label of plain text (never read as rich text: much of what the sections
// show comes from outside) in the given font and colour.
QLabel* themeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

} // namespace wexa
