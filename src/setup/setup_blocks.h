#pragma once

class QColor;
class QFont;
class QLabel;
class QString;
class QVBoxLayout;
class QWidget;

namespace wexa {

class Door;
class Card;

// The building blocks every stage of the mail set-up is made of.
namespace SetupBlocks {

// The stage's title (Fraunces, 24) over its detail, 7 pixels apart.
QWidget* heading(const QString& title, const QString& detail, QWidget* parent);
// The stage's main button: a gold door.
Door* primary(const QString& title, QWidget* parent);
// A label and a selectable value on one line, the label in a 62-pixel column.
QWidget* row(const QString& label, const QString& value, QWidget* parent);
// A card: the card fill, a thin outline, radius 13, padded 15, with a column
// of the given spacing inside (its layout()).
Card* card(int spacing, QWidget* parent);
// Plain text that wraps.
QLabel* wrapped(const QString& text, const QFont& font, const QColor& color, QWidget* parent);

} // namespace SetupBlocks

} // namespace wexa
