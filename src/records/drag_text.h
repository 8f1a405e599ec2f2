#pragma once

#include <QString>

#include <optional>

class QDropEvent;
class QMimeData;
class QPixmap;
class QWidget;

namespace wexa {

// Drag and drop of an id as plain text, for the list cards and their rows.
namespace DragText {

// The first dropped string (the text up to its first line break), or nothing
// when the drop carries no text.
std::optional<QString> firstString(const QMimeData* data);
// Starts a drag of text from source with the given preview; returns when the drop is over.
void start(QWidget* source, const QString& text, const QPixmap& preview);
// A preview: text in font and colour on a card rounded rectangle.
QPixmap preview(const QString& text, int pixelSize, bool medium, int padding, qreal radius);

} // namespace DragText

} // namespace wexa
