#pragma once

#include "ui/capsule_button.h"
#include "ui/icon_button.h"
#include "ui/text_button.h"

namespace wexa::SetupLooks {

// The looks of the settings' and first-run pages' buttons.

// A link that wraps: in color, brighter while the pointer is over it.
TextButton::Look link(const QFont& font, const QColor& color);
// A text drawn in one colour, centred ("Disconnect", "Take back").
TextButton::Look plainText(const QFont& font, const QColor& color);
// Gold text in a thin gold capsule that brightens while hovered.
CapsuleButton::Look outlinedToggle();
// A gold capsule with dark text, brighter while hovered.
CapsuleButton::Look goldCapsule(
    const QFont& font, const QColor& text, const QMargins& padding, int height = -1, qreal radius = -1);
// The gold action of a card's head (a capsule 30 high) or the pairing's
// Connect (a rounded rectangle 52 high).
CapsuleButton::Look headAction();
CapsuleButton::Look connectAction();
// A small theme icon, secondary at rest and ivory while hovered, side
// pixels on a square four pixels larger every way.
IconButton::Look symbol(int side);

} // namespace wexa::SetupLooks
