// Rewriting the source listing from memory when the user leaves the area.
#pragma once

#include "mover/mover_state.h"

namespace mover {

// Writes SourcePath + "sffiles.bbs" anew: every header line, then every
// entry still listed (the moved and uncataloged ones are left out). The new
// version takes the old one's place only when complete, and only while the
// listing on disk is still the one that was loaded: what another writer did
// to it meanwhile is kept (see write_back.cc).
void WriteBackSourceListing(MoverState& state);

}  // namespace mover
