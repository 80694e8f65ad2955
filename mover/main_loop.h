// The mover's whole run: the start-up screen, one pass of the outer loop per
// area worked in, one pass of the inner loop per batch.
#pragma once

#include "console/console.h"
#include "dos/dos_disk.h"
#include "mover/move_log.h"

namespace mover {

// Returns only by stopping the program. Each file moved, uncataloged or not
// moved goes to move_log.
[[noreturn]] void RunMover(dos::DosDisk& disk, console::Console& console,
                           MoveLog& move_log);

}  // namespace mover
