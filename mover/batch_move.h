// Moving the MoveBatch: the target area is chosen, each file is moved into
// its directory, and the target listing gets the line of each file that
// arrived.
#pragma once

#include "mover/mover_state.h"

namespace mover {

// Has the user choose a target (the source area, and any area whose
// directory is the source directory, are refused), then moves each batch
// file: by a rename, or by a copy and erase across file systems; an
// existing target file is replaced only after a Y. A file that stays in the
// source gets its entry back; the target listing lists only files that
// arrived.
void MoveBatchToTarget(MoverState& state);

}  // namespace mover
