// The mover's whole run: the start-up screen, one pass of the outer loop per
// area worked in, one pass of the inner loop per batch.
#pragma once

#include "console/console.h"
#include "dos/dos_disk.h"

namespace mover {

// Returns only by stopping the program.
[[noreturn]] void RunMover(dos::DosDisk& disk, console::Console& console);

}  // namespace mover
