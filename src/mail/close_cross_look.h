#pragma once

#include "ui/icon_button.h"

namespace wexa {

// The look of the section's small crosses (a card's Clear, the reader's
// Close): a faint secondary cross of iconSide pixels, centred on a bare
// square of side pixels, ivory at once while the pointer is over it.
IconButton::Look closeCrossLook(int iconSide, int side);

} // namespace wexa
