// Copying a file into another directory and erasing the source, for moves
// that a rename cannot make (another file system, or an existing target
// file to replace).
#pragma once

#include <string>
#include <string_view>

#include "bbsdata/listing.h"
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

// The line that a file arriving in the target directory gets in the target
// listing.
struct TargetLine {
  bbsdata::ListingAppender& listing;
  std::string_view text;
};

// Copies paths.source to paths.target in blocks of 10000 bytes, through a
// scratch file that takes the target's place only when complete (replacing
// an old one only with kReplace), appends the file's line to the target
// listing, and only then erases the source. A stop before the line is
// appended takes the copy back (an old target keeps its content), so the
// file is always complete in one directory and listed in that directory's
// listing; when the source cannot be erased it is complete and listed in
// both. A disk that fills stops the program with "+ Disk write error" and
// exit code 1; every other failure is a fatal I/O stop, except that an old
// target that cannot be erased once the move is made stays, named in a
// message. kOk when the file moved; the error of an old target that could
// not be set aside to make room (NAME.travik-replaced is taken), which
// leaves everything as it was.
dos::DosError CopyFileThenDelete(dos::DosDisk& disk, console::Console& console,
                                 const MovePaths& paths, dos::PlaceMode mode,
                                 const TargetLine& line);

}  // namespace mover
