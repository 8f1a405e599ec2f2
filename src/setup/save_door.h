#pragma once

class QWidget;

namespace wexa {

class Door;

// A section's Save button: a gold door 110 pixels wide reading "Save".
Door* makeSaveDoor(QWidget* parent);

} // namespace wexa
