/*
 * Words a drive's origin as one line of text for people, chosen by the origin's kind.
 */
#include "dos/drive_origin.h"

namespace dos {

std::string DescribeDriveOrigin(char drive, const DriveOrigin& origin) {
  switch (origin.kind) {
    case DriveOrigin::Kind::kEnvironment:
      return std::string("DOS_DRIVE_") + drive;
    case DriveOrigin::Kind::kConfigFile:
      return origin.config_file + " line " + std::to_string(origin.config_line);
    case DriveOrigin::Kind::kDefault:
      return "default (C: = /)";
    case DriveOrigin::Kind::kHostDirectory:
      return std::string("default (") + drive +
             ": = /, as no drive holds the current directory)";
    // Breaks out to the return below the switch, so that a kind matching no case still gets a
    // text.
    case DriveOrigin::Kind::kUnmapped:
      break;
  }
  return std::string("not mapped (DOS_DRIVE_") + drive + " is not set)";
}

}  // namespace dos
