/*
 * Fills in a capsule button's look for one of two styles. Each branch sets the text colour and
 * either the fill or the stroke, leaving the other at its default; the measures after it apply to
 * both.
 */
#include "diary/pill_look.h"

#include "ui/wexa_mac_theme.h"

namespace wexa {

CapsuleButton::Look pillLook(bool filled)
{
    CapsuleButton::Look look;
    look.font = WexaMacTheme::font(12.5, QFont::DemiBold);
    look.hoverDuration = std::chrono::milliseconds(0);
    if (filled) {
        look.fill = WexaMacTheme::gold();
        look.text = QColor::fromRgbF(0.09f, 0.075f, 0.04f);
    } else {
        look.stroke = WexaMacTheme::gold();
        // Fades the outline only.
        look.stroke.setAlphaF(0.4f);
        look.text = WexaMacTheme::gold();
    }
    look.padding = { 15, 7, 15, 7 };
    look.inset = true;
    look.disabledOpacity = 0.5;
    look.ringInset = 0.75;
    return look;
}

} // namespace wexa
