#pragma once

#include "ui/text_button.h"

namespace wexa {

// A small text link: secondary text at rest; bright gold and underlined while
// the pointer is over it.
class GoldLink : public TextButton {
    Q_OBJECT

public:
    explicit GoldLink(const QString& title, QWidget* parent = nullptr);
};

} // namespace wexa
