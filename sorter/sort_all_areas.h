// The sorter's run: every active area of SFFAREA.DAT in record order, one
// screen line per area, then that area's listing sorted.
#pragma once

#include <memory_resource>

#include "console/console.h"
#include "dos/dos_disk.h"

namespace sorter {

// Does not return when SFFAREA.DAT or an area's listing cannot be opened:
// the message is written and the program ends with exit code 0.
void SortAllAreas(
    dos::DosDisk& disk, console::Console& console,
    std::pmr::memory_resource* upstream = std::pmr::new_delete_resource());

}  // namespace sorter
