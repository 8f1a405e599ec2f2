#pragma once

#include "ui/capsule_button.h"

namespace wexa {

// A small outlined button for secondary actions, 30 pixels high: secondary
// text in a faint border at rest; bright gold text, a faint fill and a gold
// border while the pointer is over it.
class GhostButton : public CapsuleButton {
    Q_OBJECT

public:
    explicit GhostButton(const QString& title, QWidget* parent = nullptr);
};

} // namespace wexa
