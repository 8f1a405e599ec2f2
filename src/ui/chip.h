#pragma once

#include "ui/capsule_button.h"

namespace wexa {

// A capsule text button, 34 pixels high: secondary text on the card fill with
// a faint border at rest; ivory text, a light fill and a gold border while the
// pointer is over it (eased over 0.12 seconds). Only the capsule takes clicks.
class Chip : public CapsuleButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 34;

    explicit Chip(const QString& text, QWidget* parent = nullptr);
};

} // namespace wexa
