// SFNODE.DAT and SFSYSTEM.DAT: where the system configuration lies, and the
// name the mover's greeting shows.
#pragma once

#include <string>

#include "dos/dos_disk.h"

namespace bbsdata {

enum class GreetingStatus { kRead, kNodeFileMissing, kSystemFileMissing };

struct GreetingResult {
  GreetingStatus status = GreetingStatus::kRead;
  std::string GreetingName;
};

// Reads SFNODE.DAT in the current directory, changes to its SystemDirectory
// (trailing backslash removed), reads SFSYSTEM.DAT there and changes back to
// the start directory. On kSystemFileMissing the current directory is left
// in the SystemDirectory. A file that is not there gives its *Missing status;
// any other failure (an open the disk failed or refused, a file shorter than
// one record as 100, a SystemDirectory that cannot be changed to as its
// error) is returned for the caller's fatal I/O stop.
dos::DosResult<GreetingResult> ReadGreetingName(dos::DosDisk& disk);

}  // namespace bbsdata
