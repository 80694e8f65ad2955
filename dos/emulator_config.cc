/*
 * Turns the emulator's config text into drive mappings in one pass over its lines. Each line
 * either switches the section or, inside [autoexec], goes through ParseMountLine, whose kind
 * decides what happens to the drive. Mounts and unmounts act on the state earlier lines left, so
 * file order matters. A mount line that cannot be read leaves a note and the pass goes on.
 */
#include "dos/emulator_config.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "dos/ascii_case.h"
#include "dos/host_call.h"
#include "dos/host_names.h"
#include "dos/mount_line.h"

namespace dos {
namespace {

bool IsSectionLine(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    line.remove_prefix(1);
  }
  return line.starts_with('[');
}

// Drops blanks and the carriage return of a CR LF file and folds case, so "[ AutoExec ]\r" matches
// too.
bool IsAutoexecSection(std::string_view line) {
  std::string name;
  for (const char c : line) {
    if (c == ' ' || c == '\t' || c == '\r') continue;
    name += AsciiLower(c);
  }
  return name == "[autoexec]";
}

// The whole file, or the host's reason why not.
std::string ReadWholeFile(const std::string& path, std::string* error) {
  const int fd = RetryOnInterrupt(
      [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
  if (fd < 0) {
    *error = std::strerror(errno);
    return {};
  }
  std::string text;
  char block[8192];
  for (;;) {
    const ssize_t count =
        RetryOnInterrupt([&] { return ::read(fd, block, sizeof block); });
    if (count < 0) {
      *error = std::strerror(errno);
      // What was read so far is still returned; the caller must look at error before it uses the
      // text.
      break;
    }
    if (count == 0) break;
    text.append(block, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return text;
}

std::string Where(const std::string& config_path, int line) {
  return config_path + " line " + std::to_string(line) + ": ";
}

}  // namespace

EmulatorDrives EmulatorDrivesOf(std::string_view text,
                                const std::string& config_path,
                                const std::string& home) {
  const std::string directory = HostDirectoryOf(config_path);
  EmulatorDrives drives;
  // The line number of the mount that holds each drive, 0 for none; lines count from 1, so 0 is
  // free.
  std::array<int, 26> mounted_at{};
  bool in_autoexec = false;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline has end == npos; end + 1 would wrap to 0 there, remove nothing
    // and loop forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (IsSectionLine(line)) {
      in_autoexec = IsAutoexecSection(line);
      continue;
    }
    if (!in_autoexec) continue;
    MountLine mount = ParseMountLine(line, directory, home);
    // Meaningful only for kinds that carry a drive: for kOther and kBad drive is 0 and index is
    // -65, so those cases must not use it.
    const int index = mount.drive - 'A';
    switch (mount.kind) {
      case MountLine::Kind::kOther:
        break;
      case MountLine::Kind::kBad:
        drives.notes.push_back(Where(config_path, number) +
                               "a mount line that cannot be read (" +
                               mount.complaint + "); it maps no drive");
        break;
      case MountLine::Kind::kImage:
        drives.notes.push_back(Where(config_path, number) + "imgmount " +
                               mount.drive +
                               " mounts a disk image, not a host "
                               "directory; it maps no drive");
        break;
      case MountLine::Kind::kUnmount:
        drives.notes.push_back(Where(config_path, number) + "mount -u " +
                               mount.drive + " unmounts the drive; " +
                               mount.drive + ": is mapped no more");
        // Both are cleared so that a later mount is accepted: mount c /a, mount -u c, mount c /b
        // leaves C: at /b.
        drives.mappings[index].reset();
        mounted_at[index] = 0;
        break;
      case MountLine::Kind::kMount:
        if (mounted_at[index] != 0) {
          // The emulator refuses a second mount of a drive it has.
          drives.notes.push_back(Where(config_path, number) + "drive " +
                                 mount.drive + ": is mounted already by line " +
                                 std::to_string(mounted_at[index]) +
                                 "; the first mount holds");
          break;
        }
        mounted_at[index] = number;
        drives.mappings[index] =
            DriveMapping{std::move(mount.path),
                         DriveOrigin::ConfigLine(config_path, number)};
        break;
    }
  }
  return drives;
}

EmulatorDrives ReadEmulatorDrives(const std::string& config_path,
                                  const std::string& home) {
  std::string error;
  const std::string text = ReadWholeFile(config_path, &error);
  // An empty file sets no error and goes on to give a result without mappings or notes.
  if (!error.empty()) {
    EmulatorDrives unread;
    unread.error = "cannot read " + config_path + ": " + error;
    return unread;
  }
  return EmulatorDrivesOf(text, config_path, home);
}

}  // namespace dos
