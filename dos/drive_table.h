// Which host directory is the root of each DOS drive, and each drive's
// current directory.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dos/dos_error.h"

namespace dos {

class DriveTable {
 public:
  // Reads DOS_DRIVE_A .. DOS_DRIVE_Z and the host's current directory.
  static DriveTable FromEnvironment();
  // roots[i] is the host root of drive 'A' + i, when it has one; without a
  // mapping for C:, C: is the host root "/". host_cwd is an absolute path.
  DriveTable(std::array<std::optional<std::string>, 26> roots,
             std::string_view host_cwd);

  char CurrentDrive() const;
  // The host root of a drive, or nullopt for an invalid drive.
  const std::optional<std::string>& Root(char drive) const;
  // A drive's current directory in DOS form below its root: "\SRV\BBS".
  const std::string& CurrentDirectory(char drive) const;

  void SetCurrentDrive(char drive);
  void SetCurrentDirectory(char drive, std::string dos_directory);

 private:
  std::array<std::optional<std::string>, 26> roots_;
  std::array<std::string, 26> current_;
  char current_drive_ = 'C';
};

}  // namespace dos
