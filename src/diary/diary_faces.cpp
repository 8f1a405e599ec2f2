/*
 * Builds both card looks anew on each call, so their colours are asked of the theme each time.
 */
#include "diary/diary_faces.h"

#include "ui/wexa_mac_theme.h"

namespace wexa {

CardLook sheetFace() { return { 16, WexaMacTheme::obsidian(), WexaMacTheme::border() }; }

CardLook panelFace()
{
    return { 16, QColor::fromRgbF(1, 1, 1, 0.045f), WexaMacTheme::border(),
        QColor::fromRgbF(1, 1, 1, 0.012f) };
}

} // namespace wexa
