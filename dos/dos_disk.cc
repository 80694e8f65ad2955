/*
 * Carries out file and directory operations on the host for paths given in DOS form. Most services
 * first get a host path from Locate, using either the lookup for existing entries or the one for
 * creation, then make the host call and turn its errno into a DOS code. Locate and ChangeDirectory
 * also note lookups that found nothing, for later messages. Plain opens share OpenRegularFile,
 * while replacements and copies start from a scratch file. Paths are parsed against the drive
 * table, which ChangeDirectory alone alters after construction.
 */
#include "dos/dos_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "dos/ascii_case.h"
#include "dos/host_call.h"
#include "dos/host_names.h"
#include "dos/rename_no_replace.h"
#include "dos/scratch_file.h"

namespace dos {
namespace {

// Opens host_path and keeps it only when it is a regular file: O_NONBLOCK
// lets a FIFO open without waiting for a writer, so that it can be refused.
DosResult<DosFile> OpenRegularFile(const std::string& host_path, int flags) {
  const int fd = RetryOnInterrupt([&] {
    return ::open(host_path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                  0666);
  });
  // A create can only miss a directory of the path: the file itself is made.
  const IoContext context = (flags & O_CREAT) != 0 ? IoContext::kDirectory
                                                   : IoContext::kLastComponent;
  if (fd < 0) return DosErrorFromErrno(errno, context);
  // The descriptor is handed to the DosFile here, so none of the returns below closes it by hand.
  DosFile file(fd);
  struct stat status;
  // Asking the open descriptor rather than the path means the answer is about the object actually
  // opened, even if the name has since been given to another.
  if (::fstat(fd, &status) != 0) {
    return DosErrorFromErrno(errno, IoContext::kLastComponent);
  }
  if (!S_ISREG(status.st_mode)) return DosError::kAccessDenied;
  // O_NONBLOCK was needed for the open alone. Reading the flags first keeps the others, such as
  // the O_APPEND that OpenForAppending depends on.
  const int status_flags = ::fcntl(fd, F_GETFL);
  if (status_flags < 0 ||
      ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) != 0) {
    return DosErrorFromErrno(errno, IoContext::kLastComponent);
  }
  return file;
}

// Components SRV and BBS give "\SRV\BBS"; a path without components is the root, "\".
std::string DosDirectoryOf(const DosPath& path) {
  std::string directory;
  for (const std::string& component : path.components) {
    directory += '\\';
    directory += component;
  }
  return directory.empty() ? "\\" : directory;
}

// Matches "D:" and nothing longer: "D:\" has three characters and is handled as a directory.
bool IsBareDrive(std::string_view path) {
  return path.size() == 2 && path[1] == ':' && IsAsciiLetter(path[0]);
}

}  // namespace

DosDisk::DosDisk(DriveTable drives) : drives_(std::move(drives)) {}

DosDisk DosDisk::FromEnvironment() {
  return DosDisk(DriveTable::FromEnvironment());
}

std::string DosDisk::CurrentDirectory() const {
  const char drive = drives_.CurrentDrive();
  // Braces build a two-character string; with parentheses the drive letter would be taken as a
  // repeat count.
  return std::string{drive, ':'} + drives_.CurrentDirectory(drive);
}

// The drive table is touched only after the checks have passed, so a failed change leaves the
// current drive and directory as they were.
DosError DosDisk::ChangeDirectory(std::string_view path) {
  if (path.empty()) return DosError::kOk;
  auto parsed = ParseDosPath(path, drives_);
  if (!parsed.ok()) {
    NoteLookup(path, parsed.error());
    return parsed.error();
  }
  const char drive = parsed.value().drive;
  // A bare drive switches over without looking at the host directory, and that drive's own current
  // directory stays as set.
  if (IsBareDrive(path)) {
    drives_.SetCurrentDrive(drive);
    return DosError::kOk;
  }
  auto resolved = ResolveExisting(parsed.value(), drives_);
  if (!resolved.ok()) {
    // A directory that is not there is a path not found, even as the last
    // component.
    const DosError error = resolved.error() == DosError::kFileNotFound
                               ? DosError::kPathNotFound
                               : resolved.error();
    NoteLookup(path, error);
    return error;
  }
  struct stat status;
  const std::string host = HostPath(resolved.value(), drives_);
  // stat follows symbolic links, so a link to a directory is accepted as one.
  if (RetryOnInterrupt([&] { return ::stat(host.c_str(), &status); }) != 0) {
    return DosErrorFromErrno(errno, IoContext::kDirectory);
  }
  if (!S_ISDIR(status.st_mode)) return DosError::kPathNotFound;
  drives_.SetCurrentDirectory(drive, DosDirectoryOf(resolved.value()));
  drives_.SetCurrentDrive(drive);
  return DosError::kOk;
}

DosResult<std::string> DosDisk::HostPathOf(std::string_view path) const {
  return Locate(path, LocateExisting);
}

DosResult<std::string> DosDisk::HostPathForCreate(std::string_view path) const {
  return Locate(path, LocateForCreate);
}

// The locate function runs only for a path that parsed; a parse error takes its place as the
// result and is noted in the same way.
DosResult<std::string> DosDisk::Locate(
    std::string_view path,
    DosResult<std::string> (*locate)(const DosPath&, const DriveTable&)) const {
  auto parsed = ParseDosPath(path, drives_);
  DosResult<std::string> host = parsed.ok()
                                    ? locate(parsed.value(), drives_)
                                    : DosResult<std::string>(parsed.error());
  NoteLookup(path, host.error());
  return host;
}

// Records the path in full, so a relative name still makes sense after the current directory
// changes. A path that does not parse is kept as given. Any outcome other than these three errors
// clears the memo.
void DosDisk::NoteLookup(std::string_view path, DosError error) const {
  if (error == DosError::kFileNotFound || error == DosError::kPathNotFound ||
      error == DosError::kInvalidDrive) {
    auto parsed = ParseDosPath(path, drives_);
    last_failed_lookup_ = PathLookup{
        parsed.ok() ? FormatDosPath(parsed.value()) : std::string(path),
        HostPathLookedFor(path), error};
  } else {
    last_failed_lookup_.reset();
  }
}

std::string DosDisk::HostPathLookedFor(std::string_view path) const {
  auto parsed = ParseDosPath(path, drives_);
  // Without a root for the drive there is no host directory to build on, so the result is empty.
  if (!parsed.ok() || !drives_.Root(parsed.value().drive)) return {};
  return HostPath(parsed.value(), drives_);
}

DosResult<std::vector<std::string>> DosDisk::FileNamesIn(
    std::string_view directory) {
  auto host = HostPathOf(directory);
  if (!host.ok()) return host.error();
  // The smart pointer closes the listing on each way out, including the early error returns.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(
      ::opendir(host.value().c_str()), ::closedir);
  if (listing == nullptr)
    return DosErrorFromErrno(errno, IoContext::kDirectory);
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure, and errno alone tells them apart. It is
  // cleared before each call because fstatat in the loop may leave a value behind.
  errno = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    struct stat status;
    // With flags 0 links are followed: a link to a regular file is listed, a dangling one is left
    // out.
    if (::fstatat(::dirfd(listing.get()), entry->d_name, &status, 0) == 0 &&
        S_ISREG(status.st_mode)) {
      names.emplace_back(entry->d_name);
    }
    errno = 0;
  }
  if (errno != 0) return DosErrorFromErrno(errno, IoContext::kRead);
  return names;
}

DosResult<TextReader> DosDisk::OpenTextForReading(std::string_view path) {
  auto host = HostPathOf(path);
  if (!host.ok()) return host.error();
  auto file = OpenRegularFile(host.value(), O_RDONLY);
  if (!file.ok()) return file.error();
  return TextReader(std::move(file).value());
}

DosResult<DosFile> DosDisk::OpenReadWrite(std::string_view path) {
  auto host = HostPathOf(path);
  if (!host.ok()) return host.error();
  return OpenRegularFile(host.value(), O_RDWR);
}

DosResult<DosFile> DosDisk::OpenForAppending(std::string_view path) {
  auto host = HostPathOf(path);
  if (!host.ok()) return host.error();
  return OpenRegularFile(host.value(), O_RDWR | O_APPEND);
}

DosResult<DosFile> DosDisk::Create(std::string_view path) {
  auto host = HostPathForCreate(path);
  if (!host.ok()) return host.error();
  // A symbolic link in the file's place is refused, not followed: truncating
  // what it names would destroy a file outside the one the program names.
  return OpenRegularFile(host.value(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW);
}

DosResult<TextWriter> DosDisk::CreateText(std::string_view path) {
  auto file = Create(path);
  if (!file.ok()) return file.error();
  return TextWriter(std::move(file).value());
}

// A file that moves or is copied keeps its host name when the program names
// it alike at both ends: the DOS name cannot tell "modem14.txt" from
// "MODEM14.TXT", nor a UTF-8 "CAFÉ.ZIP" from its code page 437 bytes, and the
// emulator shows the file by its host name.
DosResult<std::string> DosDisk::HostPathForArrival(const std::string& host_from,
                                                   std::string_view from,
                                                   std::string_view to) const {
  auto host_to = HostPathForCreate(to);
  if (!host_to.ok()) return host_to;
  // lstat does not follow links, so even a dangling link counts as an entry that is there.
  struct stat status;
  if (RetryOnInterrupt(
          [&] { return ::lstat(host_to.value().c_str(), &status); }) == 0) {
    return host_to;  // an entry that is there keeps its own name
  }
  auto from_path = ParseDosPath(from, drives_);
  auto to_path = ParseDosPath(to, drives_);
  // The checks for empty components must come before back(), which is undefined on an empty
  // vector; a path to the root has none.
  if (!from_path.ok() || !to_path.ok() ||
      from_path.value().components.empty() ||
      to_path.value().components.empty() ||
      !EqualIgnoringAsciiCase(from_path.value().components.back(),
                              to_path.value().components.back())) {
    return host_to;
  }
  // Moving host file "modem14.txt" to another directory as "MODEM14.TXT" arrives as "modem14.txt";
  // with "NEW.TXT" as the target, the names differ and host_to was already returned above.
  return HostDirectoryOf(host_to.value()) + "/" + HostBaseNameOf(host_from);
}

DosResult<ReplacementFile> DosDisk::BeginReplacementAt(
    std::string host_target) {
  // The scratch file has to be created before host_target is moved from, since its place is
  // derived from that path.
  auto scratch = CreateScratchFile(host_target);
  if (!scratch.ok()) return scratch.error();
  return ReplacementFile(std::move(host_target),
                         std::move(scratch.value().host_path),
                         std::move(scratch.value().file));
}

DosResult<ReplacementFile> DosDisk::BeginReplacement(std::string_view path) {
  auto host = HostPathForCreate(path);
  if (!host.ok()) return host.error();
  return BeginReplacementAt(std::move(host).value());
}

// No contents are copied here: `from` must exist and supplies the host name, and the caller writes
// the bytes into the returned file.
DosResult<ReplacementFile> DosDisk::BeginCopy(std::string_view from,
                                              std::string_view to) {
  auto host_from = HostPathOf(from);
  if (!host_from.ok()) return host_from.error();
  auto host = HostPathForArrival(host_from.value(), from, to);
  if (!host.ok()) return host.error();
  return BeginReplacementAt(std::move(host).value());
}

DosError DosDisk::Rename(std::string_view from, std::string_view to) {
  auto host_from = HostPathOf(from);
  if (!host_from.ok()) return host_from.error();
  auto host_to = HostPathForArrival(host_from.value(), from, to);
  if (!host_to.ok()) return host_to.error();
  // The error number comes back as the return value, so the global errno is not consulted here.
  const int rename_errno = RenameNoReplace(host_from.value(), host_to.value());
  return DosErrorFromErrno(rename_errno, IoContext::kLastComponent);
}

DosError DosDisk::Erase(std::string_view path) {
  auto host = HostPathOf(path);
  if (!host.ok()) return host.error();
  // unlink removes the name itself: if the last component is a symbolic link, the link goes and
  // its target stays.
  if (RetryOnInterrupt([&] { return ::unlink(host.value().c_str()); }) != 0) {
    return DosErrorFromErrno(errno, IoContext::kLastComponent);
  }
  return DosError::kOk;
}

DosResult<FileIdentity> DosDisk::Identify(std::string_view path) {
  auto host = HostPathOf(path);
  if (!host.ok()) return host.error();
  struct stat status;
  // Following links gives a link and its target the same identity. The device is part of it
  // because inode numbers are unique only within one file system.
  if (RetryOnInterrupt([&] { return ::stat(host.value().c_str(), &status); }) !=
      0) {
    return DosErrorFromErrno(errno, IoContext::kLastComponent);
  }
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace dos
