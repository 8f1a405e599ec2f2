/*
 * Sets up a CapsuleButton with one look, read from the theme at construction; sizing, painting and
 * hover are left to the base class. The look leaves the radius at -1, so the corners round by half
 * the height.
 */
#include "ui/chip.h"

#include "ui/wexa_mac_theme.h"

namespace wexa {

namespace {

CapsuleButton::Look chipLook()
{
    CapsuleButton::Look look;
    look.font = WexaMacTheme::font(12.5);
    look.text = WexaMacTheme::secondary();
    look.textHovered = WexaMacTheme::ivory();
    look.fill = WexaMacTheme::card();
    look.fillHovered = WexaMacTheme::cardHovered();
    look.stroke = WexaMacTheme::border();
    look.strokeHovered = WexaMacTheme::goldOutline();
    look.padding = { 14, 0, 14, 0 };
    look.height = Chip::kHeight;
    look.inset = true;
    look.hitsShapeOnly = true;
    return look;
}

} // namespace

Chip::Chip(const QString& text, QWidget* parent)
    : CapsuleButton(text, chipLook(), parent)
{
    setFixedHeight(kHeight);
}

} // namespace wexa
