/*
 * Describes the attach button's appearance as an IconButton look, taking its icon and border
 * colours from the theme.
 */
#include "ask/attach_look.h"

#include "ui/wexa_mac_theme.h"

namespace wexa {

IconButton::Look attachLook()
{
    IconButton::Look look;
    look.size = { 44, 44 };
    look.iconSide = 16;
    look.icon = WexaMacTheme::ivory();
    look.icon.setAlphaF(0.75f);
    look.fill = QColor::fromRgbF(1, 1, 1, 0.03f);
    look.border = WexaMacTheme::border();
    look.radius = 12;
    return look;
}

} // namespace wexa
