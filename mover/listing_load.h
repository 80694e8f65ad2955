// Loading the source area's SFFILES.BBS into the HeaderLineTable and the
// EntryTable, whole, however long it is.
#pragma once

#include "mover/mover_state.h"

namespace mover {

// Replaces both tables with the listing of ChosenArea and clears LoadListing.
// Stops the program when the listing cannot be opened or closed, and with the
// memory message when memory for its texts runs short.
void LoadSourceListing(MoverState& state);

// "Sorry the Sffiles.bbs in this area is too big..." with K and L from
// FreeMemoryAtLoad, then the stop with exit code 0.
[[noreturn]] void StopForListingTooBig(MoverState& state);

}  // namespace mover
