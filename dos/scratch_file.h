// Scratch files: hidden files in the directory of the file they stand in
// for, named after that file, the program and the process that made them
// (".SFFILES.BBS.ordalyn-4711.Xq3zPa"), so that one a killed run left behind
// can be told from one that a running program still writes.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/dos_file.h"

namespace dos {

struct ScratchFile {
  std::string host_path;
  DosFile file;
};

// Creates a new scratch file for host_target in its directory (O_CLOEXEC,
// mode 0600). The stale scratch files of that directory are removed first.
DosResult<ScratchFile> CreateScratchFile(const std::string& host_target);

// Removes the scratch files of host_directory whose process no longer
// exists, and those of the older form that names no process
// (".SFFILES.BBS.Xq3zPa"); never a scratch file of a process that runs.
// Cleaning is a courtesy to the disk: a directory that cannot be read or an
// entry that cannot be removed is left as it is.
void RemoveStaleScratchFiles(const std::string& host_directory);

// What a directory entry's name says about it as a scratch file.
enum class ScratchNameKind {
  kNotScratch,
  kOfProcess,       // names the process that made it
  kWithoutProcess,  // the older form
};
struct ScratchNameInfo {
  ScratchNameKind kind = ScratchNameKind::kNotScratch;
  pid_t pid = 0;  // for kOfProcess
};
ScratchNameInfo ParseScratchName(std::string_view name);

}  // namespace dos
