/*
 * Fills in an icon button look from two pixel sizes and the theme's colours.
 */
#include "mail/close_cross_look.h"

#include "ui/wexa_mac_theme.h"

namespace wexa {

IconButton::Look closeCrossLook(int iconSide, int side)
{
    IconButton::Look look;
    look.size = { side, side };
    look.iconSide = iconSide;
    look.hoverDuration = std::chrono::milliseconds(0);
    look.icon = WexaMacTheme::secondary();
    // Only the resting colour is faded.
    look.icon.setAlphaF(0.6f);
    look.iconHovered = WexaMacTheme::ivory();
    look.focusRadius = 5;
    return look;
}

} // namespace wexa
