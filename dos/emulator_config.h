// The drive table a DOSBox-family emulator's config file gives: the mount
// lines of its [autoexec] section.
#pragma once

#include <string>
#include <vector>

#include "dos/drive_table.h"

namespace dos {

struct EmulatorDrives {
  DriveMappings mappings;  // each with its config file and line
  // Lines for standard error: mount lines that give no drive to work in.
  std::vector<std::string> notes;
  // Why the file could not be read; empty when it was.
  std::string error;
};

// config_path: absolute, or relative to the host's current directory.
EmulatorDrives ReadEmulatorDrives(const std::string& config_path,
                                  const std::string& home);

// The same for the config's text, read from config_path.
EmulatorDrives EmulatorDrivesOf(std::string_view text,
                                const std::string& config_path,
                                const std::string& home);

}  // namespace dos
