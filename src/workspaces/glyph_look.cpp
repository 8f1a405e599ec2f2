#include "workspaces/glyph_look.h"

#include "ui/wexa_mac_theme.h"

// The section's icons live in a resource file of its own.
static void initWorkspaceIcons() { Q_INIT_RESOURCE(workspaces); }

namespace wexa {

IconButton::Look glyphLook(QSize size, int iconSide)
{
    initWorkspaceIcons();
    IconButton::Look look;
    look.size = size;
    look.iconSide = iconSide;
    look.icon = WexaMacTheme::secondary();
    look.iconHovered = WexaMacTheme::goldBright();
    look.fillHovered = QColor::fromRgbF(1, 1, 1, 0.06f);
    look.font = WexaMacTheme::font(12.5);
    return look;
}

} // namespace wexa
