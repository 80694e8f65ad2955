#include "dos/dos_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "dos/ascii_case.h"
#include "dos/case_match.h"
#include "dos/cp437.h"
#include "dos/host_call.h"

namespace dos {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Adds the components of text to components by the DOS rules. False when a
// component cannot name a host entry at all.
bool ApplyComponents(std::string_view text,
                     std::vector<std::string>& components) {
  while (!text.empty()) {
    std::size_t end = 0;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    std::string_view component = text.substr(0, end);
    text.remove_prefix(end == text.size() ? end : end + 1);
    while (!component.empty() && component.back() == ' ') {
      component.remove_suffix(1);
    }
    if (component.find('\0') != std::string_view::npos) return false;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.emplace_back(component);
  }
  return true;
}

std::string JoinHost(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

bool HasNonAsciiByte(const std::string& name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// The entry of exactly that name, else its case-insensitive match, else
// nullopt.
DosResult<std::optional<std::string>> FindName(
    const std::string& host_directory, const std::string& name,
    IoContext context) {
  struct stat status;
  const std::string host_path = JoinHost(host_directory, name);
  if (RetryOnInterrupt([&] { return ::lstat(host_path.c_str(), &status); }) ==
      0) {
    return std::optional<std::string>(name);
  }
  if (errno != ENOENT) return DosErrorFromErrno(errno, context);
  return FindCaseMatch(host_directory, name);
}

// The on-disk name of one component in host_directory: the name's own bytes
// first; then, for a name with code page 437 letters, its UTF-8 form, which
// is how DOSBox-X and DOSBox Staging store such a name on the host.
DosResult<std::optional<std::string>> FindEntry(
    const std::string& host_directory, const std::string& name,
    IoContext context) {
  auto found = FindName(host_directory, name, context);
  if (!found.ok() || found.value() || !HasNonAsciiByte(name)) return found;
  return FindName(host_directory, Cp437NameToUtf8(name), context);
}

// A directory of the path that is something else, or a link to nothing, is
// a path not found; a disk that fails to answer gives its own code.
DosError CheckDirectory(const std::string& host_path) {
  struct stat status;
  if (RetryOnInterrupt([&] { return ::stat(host_path.c_str(), &status); }) !=
      0) {
    return DosErrorFromErrno(errno, IoContext::kDirectory);
  }
  return S_ISDIR(status.st_mode) ? DosError::kOk : DosError::kPathNotFound;
}

enum class LastComponent { kMustExist, kMayBeNew };

// Replaces every component by its on-disk name. The directories must exist;
// the last component must too, unless it is about to be created.
DosResult<DosPath> Resolve(const DosPath& path, const DriveTable& drives,
                           LastComponent last_rule) {
  const std::optional<std::string>& root = drives.Root(path.drive);
  if (!root) return DosError::kInvalidDrive;
  DosPath resolved{path.drive, {}};
  std::string host = *root;
  for (std::size_t i = 0; i < path.components.size(); ++i) {
    const bool last = i + 1 == path.components.size();
    const IoContext context =
        last ? IoContext::kLastComponent : IoContext::kDirectory;
    auto found = FindEntry(host, path.components[i], context);
    if (!found.ok()) return found.error();
    std::optional<std::string>& name = found.value();
    if (!name) {
      if (!last) return DosError::kPathNotFound;
      if (last_rule == LastComponent::kMustExist)
        return DosError::kFileNotFound;
      name = path.components[i];
    }
    host = JoinHost(host, *name);
    if (!last) {
      if (const DosError error = CheckDirectory(host); error != DosError::kOk)
        return error;
    }
    resolved.components.push_back(std::move(*name));
  }
  return resolved;
}

}  // namespace

DosResult<DosPath> ParseDosPath(std::string_view path,
                                const DriveTable& drives) {
  DosPath result{drives.CurrentDrive(), {}};
  if (path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0])) {
    result.drive = AsciiUpper(path[0]);
    path.remove_prefix(2);
  }
  if (!drives.Root(result.drive)) return DosError::kInvalidDrive;
  if (path.empty() || !IsSeparator(path[0])) {
    ApplyComponents(drives.CurrentDirectory(result.drive), result.components);
  }
  if (!ApplyComponents(path, result.components)) return DosError::kPathNotFound;
  return result;
}

std::string FormatDosPath(const DosPath& path) {
  std::string text{path.drive, ':'};
  if (path.components.empty()) return text + "\\";
  for (const std::string& component : path.components) {
    text += '\\';
    text += component;
  }
  return text;
}

std::string HostPath(const DosPath& path, const DriveTable& drives) {
  std::string host = drives.Root(path.drive).value_or("/");
  for (const std::string& component : path.components) {
    host = JoinHost(host, component);
  }
  return host;
}

DosResult<DosPath> ResolveExisting(const DosPath& path,
                                   const DriveTable& drives) {
  return Resolve(path, drives, LastComponent::kMustExist);
}

DosResult<std::string> LocateExisting(const DosPath& path,
                                      const DriveTable& drives) {
  auto resolved = ResolveExisting(path, drives);
  if (!resolved.ok()) return resolved.error();
  return HostPath(resolved.value(), drives);
}

DosResult<std::string> LocateForCreate(const DosPath& path,
                                       const DriveTable& drives) {
  auto resolved = Resolve(path, drives, LastComponent::kMayBeNew);
  if (!resolved.ok()) return resolved.error();
  return HostPath(resolved.value(), drives);
}

}  // namespace dos
