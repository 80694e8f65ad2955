// The hint after a run that ended because a path was not found: which DOS
// path, where on the host it was looked for, and which setting maps its
// drive there.
#pragma once

#include <string>
#include <string_view>

#include "dos/dos_disk.h"

namespace cli {

// "ordalyn: C:\FILES\SFFILES.BBS (host path /FILES/SFFILES.BBS): file not
// found; C: maps to / by default (C: = /)\n" for a stop caused by a file
// not found, a path not found or an invalid drive whose lookup the disk
// noted; "" otherwise.
std::string StartHint(std::string_view program_name, const dos::DosDisk& disk,
                      dos::DosError cause);

}  // namespace cli
