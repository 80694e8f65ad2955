// Which host directory is the root of each DOS drive, and each drive's
// current directory.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/drive_origin.h"

namespace dos {

struct DriveMapping {
  std::string root;  // a host directory
  DriveOrigin origin;
};

using DriveMappings = std::array<std::optional<DriveMapping>, 26>;

class DriveTable {
 public:
  // Reads the drive settings (DOS_DRIVES_FROM, DOS_DRIVE_A .. DOS_DRIVE_Z)
  // and the host's current directory. Warnings about the settings go to
  // standard error; settings that cannot be used end the program there with
  // kExitBadDriveSettings.
  static DriveTable FromEnvironment();
  // mappings[i] maps drive 'A' + i, when it has a mapping; without one for
  // C:, C: is the host root "/". host_cwd is an absolute path.
  DriveTable(DriveMappings mappings, std::string_view host_cwd);
  // The same with roots alone, each taken as set by its DOS_DRIVE_X.
  DriveTable(std::array<std::optional<std::string>, 26> roots,
             std::string_view host_cwd);

  char CurrentDrive() const;
  // The host root of a drive, or nullopt for an invalid drive.
  const std::optional<std::string>& Root(char drive) const;
  // Where the drive's mapping came from; kUnmapped for an invalid drive.
  const DriveOrigin& Origin(char drive) const;
  // A drive's current directory in DOS form below its root: "\SRV\BBS".
  const std::string& CurrentDirectory(char drive) const;

  void SetCurrentDrive(char drive);
  void SetCurrentDirectory(char drive, std::string dos_directory);

 private:
  std::array<std::optional<std::string>, 26> roots_;
  std::array<DriveOrigin, 26> origins_;
  std::array<std::string, 26> current_;
  char current_drive_ = 'C';
};

}  // namespace dos
