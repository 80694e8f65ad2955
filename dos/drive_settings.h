// The settings that map DOS drives onto host directories: DOS_DRIVES_FROM
// (an emulator's config file) and DOS_DRIVE_A .. DOS_DRIVE_Z, the latter
// winning for their letters.
#pragma once

#include <string>
#include <vector>

#include "dos/drive_table.h"

namespace dos {

// The exit code when the drive settings cannot be used.
inline constexpr int kExitBadDriveSettings = 2;

struct DriveSettings {
  DriveMappings mappings;  // roots absolute, symbolic links resolved
  // One line each for standard error: names that look like a drive setting
  // but are none, and mount lines that map no drive.
  std::vector<std::string> warnings;
  // Why the settings cannot be used (a config file that cannot be read);
  // empty when they can.
  std::string error;
};

// environment: "NAME=value" texts ended by a null pointer, as environ.
// host_cwd: the absolute directory relative settings start from.
DriveSettings ReadDriveSettings(const char* const* environment,
                                const std::string& host_cwd);

}  // namespace dos
