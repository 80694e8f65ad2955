// The terminal's one way out: every byte written at once and checked, so a
// terminal that fails shows up at the write that failed.
#pragma once

#include <string_view>

#include "dos/dos_error.h"

namespace console {

// Writes all of `bytes`, retrying interrupted and would-block writes; a
// failure is its DOS code (160 for a terminal that went away, 101 for a
// full device).
dos::DosError WriteToTerminal(int fd, std::string_view bytes);

}  // namespace console
