// Copying a file into another directory and erasing the source, for moves
// that a rename cannot make (another file system, or an existing target
// file to replace).
#pragma once

#include "dos/replacement_file.h"
#include "mover/mover_state.h"

namespace mover {

// Copies SourcePath + CurrentFileName into the directory of ChosenArea in
// blocks of 10000 bytes, through a scratch file that takes the target's place
// only when complete (replacing an old one only with kReplace), then erases
// the source. A disk that fills stops the program with "+ Disk write error"
// and exit code 1; every other failure is a fatal I/O stop. Either way the
// source stays complete and an old target keeps its content.
void CopyFileThenDelete(MoverState& state, dos::PlaceMode mode);

}  // namespace mover
