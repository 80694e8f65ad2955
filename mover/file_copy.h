// Copying a file into another directory and erasing the source, for moves
// that a rename cannot make (another file system, or an existing target
// file to replace).
#pragma once

#include <string>

#include "console/console.h"
#include "dos/dos_disk.h"
#include "dos/replacement_file.h"

namespace mover {

// The two names of a file being moved: where it is, and where it goes (the
// target directory's AreaPath followed by the same name).
struct MovePaths {
  std::string source;
  std::string target;
};

// Copies paths.source to paths.target in blocks of 10000 bytes, through a
// scratch file that takes the target's place only when complete (replacing an
// old one only with kReplace), then erases the source. A disk that fills stops
// the program with "+ Disk write error" and exit code 1; every other failure is
// a fatal I/O stop. Either way the source stays complete and an old target
// keeps its content.
void CopyFileThenDelete(dos::DosDisk& disk, console::Console& console,
                        const MovePaths& paths, dos::PlaceMode mode);

}  // namespace mover
