/*
 * Fills in one fixed look from the theme's fonts and colours and hands it to the capsule button,
 * which does the rest.
 */
#include "ui/ghost_button.h"

#include "ui/wexa_mac_theme.h"

namespace wexa {

namespace {

CapsuleButton::Look ghostLook()
{
    CapsuleButton::Look look;
    look.font = WexaMacTheme::font(12, QFont::Medium);
    look.text = WexaMacTheme::secondary();
    look.textHovered = WexaMacTheme::goldBright();
    // The same white as fillHovered but with alpha 0, so rest and hover differ only in opacity.
    look.fill = QColor::fromRgbF(1, 1, 1, 0);
    look.fillHovered = QColor::fromRgbF(1, 1, 1, 0.06f);
    look.stroke = WexaMacTheme::border();
    look.strokeHovered = WexaMacTheme::gold();
    look.strokeHovered.setAlphaF(0.5f);
    look.padding = { 12, 0, 12, 0 };
    look.height = 30;
    look.radius = 8;
    look.inset = true;
    return look;
}

} // namespace

GhostButton::GhostButton(const QString& title, QWidget* parent)
    : CapsuleButton(title, ghostLook(), parent)
{
}

} // namespace wexa
