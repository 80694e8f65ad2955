// The DOS file and directory services over the host file system: every path
// is a DOS path, every failure a DOS error code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "dos/dos_file.h"
#include "dos/dos_path.h"
#include "dos/drive_table.h"
#include "dos/replacement_file.h"
#include "dos/text_file.h"

namespace dos {

// Which host object a path names, to tell two paths to one directory apart
// from two directories.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A path that a service could not find, and where it was looked for.
struct PathLookup {
  std::string dos_path;            // in full: "C:\FILES\UPLOADS\SFFILES.BBS"
  std::string host_path;           // empty for an invalid drive
  DosError error = DosError::kOk;  // 2, 3 or 15
};

class DosDisk {
 public:
  explicit DosDisk(DriveTable drives);
  static DosDisk FromEnvironment();

  // "C:\SRV\BBS".
  std::string CurrentDirectory() const;
  // "D:\X" makes D: current with \X as its directory; "D:" only makes D:
  // current; an empty path changes nothing.
  DosError ChangeDirectory(std::string_view path);

  // Text file for reading, read-only access. Only regular files open: a
  // directory or a FIFO answers 5.
  DosResult<TextReader> OpenTextForReading(std::string_view path);
  // Existing file of records or bytes, read-write access.
  DosResult<DosFile> OpenReadWrite(std::string_view path);
  // The same, with every write going to the end of the file as it is at that
  // write (O_APPEND): never over bytes another program added meanwhile.
  DosResult<DosFile> OpenForAppending(std::string_view path);
  // Creates or truncates a file (of bytes, or text through TextWriter).
  DosResult<DosFile> Create(std::string_view path);
  DosResult<TextWriter> CreateText(std::string_view path);
  // A new version of path (existing or not), written beside it.
  DosResult<ReplacementFile> BeginReplacement(std::string_view path);
  // The same for a copy of the file `from`: a new `to` of the same DOS name
  // takes from's host name exactly, as Rename does.
  DosResult<ReplacementFile> BeginCopy(std::string_view from,
                                       std::string_view to);

  // Rename into another directory: never replaces (5 when the target
  // exists), 17 across host file systems. A new `to` of the same DOS name
  // as `from` keeps from's host name (its case, its UTF-8 letters).
  DosError Rename(std::string_view from, std::string_view to);
  DosError Erase(std::string_view path);
  DosResult<FileIdentity> Identify(std::string_view path);

  // The host path of an existing entry (for tests and messages).
  DosResult<std::string> HostPathOf(std::string_view path) const;
  // The host path a DOS path names with each component as written, whether
  // or not it exists: where a path that was not found was looked for. Empty
  // for an invalid drive.
  std::string HostPathLookedFor(std::string_view path) const;
  // The host names of the regular files in a directory, in no set order.
  DosResult<std::vector<std::string>> FileNamesIn(std::string_view directory);

  // The most recent path lookup, when it found nothing (2, 3 or 15): what
  // a hint after a stop names.
  const std::optional<PathLookup>& LastFailedLookup() const {
    return last_failed_lookup_;
  }

  const DriveTable& drives() const { return drives_; }

 private:
  // The host path at which an entry is created or replaced.
  DosResult<std::string> HostPathForCreate(std::string_view path) const;
  // Parses path, finds it by locate and notes how that went.
  DosResult<std::string> Locate(std::string_view path,
                                DosResult<std::string> (*locate)(
                                    const DosPath&, const DriveTable&)) const;
  // The host path at which the file host_from (the DOS path `from`) arrives
  // as `to`.
  DosResult<std::string> HostPathForArrival(const std::string& host_from,
                                            std::string_view from,
                                            std::string_view to) const;
  DosResult<ReplacementFile> BeginReplacementAt(std::string host_target);
  // Notes how a lookup of path went.
  void NoteLookup(std::string_view path, DosError error) const;

  DriveTable drives_;
  // A memo for messages, not state of the services: lookups that only read
  // (HostPathOf) note it too.
  mutable std::optional<PathLookup> last_failed_lookup_;
};

}  // namespace dos
