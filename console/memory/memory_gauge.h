// Free memory as DOS programs see it: what the process can still obtain.
#pragma once

#include <cstdint>

namespace console {

// The smaller of the system's available memory and the room left under the
// process's address-space and data limits, capped at 4294967295.
std::uint32_t FreeMemory();

}  // namespace console
