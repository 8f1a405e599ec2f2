#pragma once

#include "ui/icon_button.h"

namespace wexa {

// The look of the section's icon buttons: an icon of iconSide pixels in the
// secondary colour, and the bright accent on a faint fill while hovered or
// checked. It also loads the section's own icons, which these buttons show.
IconButton::Look glyphLook(QSize size, int iconSide);

} // namespace wexa
