#pragma once

class QWidget;

namespace wexa {

// Paints the face the booking sheet and its confirmation share: obsidian in
// a rounded rectangle of radius 16, outlined by the border colour.
void paintSheetFace(QWidget& sheet);

} // namespace wexa
