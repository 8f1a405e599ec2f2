#pragma once

#include "ui/turn_look.h"

namespace wexa {

class UrlOpener;

// The Ask section's turns: the user's bubble at 13 keeping 60 clear, the
// answer at 13.5 with a card per link and per file, each opening through opener.
TurnLook askTurnLook(UrlOpener& opener);

// The dock's turns: both texts at 12.5, the user's bubble keeping 40 clear,
// the answer with a gold line per link (its files are not shown).
TurnLook dockTurnLook(UrlOpener& opener);

} // namespace wexa
