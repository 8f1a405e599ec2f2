#pragma once

#include "ui/card_look.h"

namespace wexa {

// The face the booking sheet and its confirmation share: obsidian in a
// rounded rectangle of radius 16, outlined by the border colour.
CardLook sheetFace();

// The face of the working-week and booking-link panels: a faint white that
// fades downwards, in a rounded rectangle of radius 16 outlined by the border
// colour.
CardLook panelFace();

} // namespace wexa
