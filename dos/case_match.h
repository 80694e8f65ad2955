// The case-folding half of a DOS name lookup: the entry of a host directory
// whose name matches a DOS name without regard to ASCII case.
#pragma once

#include <optional>
#include <string>

#include "dos/dos_error.h"

namespace dos {

// The name of the entry of host_directory that matches name without regard
// to ASCII case, the first in byte order; nullopt when none does. The
// directory is read afresh on every call: other programs add entries while
// this one runs.
DosResult<std::optional<std::string>> FindCaseMatch(
    const std::string& host_directory, const std::string& name);

}  // namespace dos
