#pragma once

class QColor;
class QFont;
class QString;
class QWidget;

namespace wexa {

// A theme icon before a text, both in one colour (a section's title, a
// "Connected" mark).
QWidget* setupIconLabel(const QString& icon, const QString& text, const QFont& font, const QColor& color,
    QWidget* parent = nullptr);

} // namespace wexa
