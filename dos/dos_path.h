// DOS paths as the programs write them, resolved to host paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "dos/drive_table.h"

namespace dos {

// A DOS path taken apart: drive, and the components below the drive's root
// after ".", ".." (never above the root) and trailing blanks are applied.
struct DosPath {
  char drive = 'C';
  std::vector<std::string> components;
};

// "\" and "/" both separate; "X:" names a drive; a leading separator starts
// at the root, anything else at the drive's current directory.
DosResult<DosPath> ParseDosPath(std::string_view path,
                                const DriveTable& drives);

// "C:\SRV\BBS": the form DOS answers with.
std::string FormatDosPath(const DosPath& path);

// The path with every component replaced by the name it has on the disk
// (looked up as LocateExisting does); the entry must exist.
DosResult<DosPath> ResolveExisting(const DosPath& path,
                                   const DriveTable& drives);

// The host path of a resolved path: the drive's root and the components.
std::string HostPath(const DosPath& path, const DriveTable& drives);

// Host path of an existing entry: each component looked up as written, then
// without regard to ASCII case (the first match in byte order).
DosResult<std::string> LocateExisting(const DosPath& path,
                                      const DriveTable& drives);

// Host path at which an entry is created or replaced: the directories must
// exist; the last component takes the name of an existing entry that matches
// it without regard to case, else the name as the program gives it.
DosResult<std::string> LocateForCreate(const DosPath& path,
                                       const DriveTable& drives);

}  // namespace dos
