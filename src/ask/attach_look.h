#pragma once

#include "ui/icon_button.h"

namespace wexa {

// The look of the paperclip beside the composer: a 44-pixel rounded square
// with a faint fill and border.
IconButton::Look attachLook();

} // namespace wexa
