#pragma once

#include "ui/capsule_button.h"

namespace wexa {

// The look of the booking link card's capsule buttons: filled gold with dark
// text, or outlined with gold text; at half opacity while disabled.
CapsuleButton::Look pillLook(bool filled);

} // namespace wexa
