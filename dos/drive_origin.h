// Where a drive's mapping came from, so that a check or a hint can name the
// setting a sysop has to change.
#pragma once

#include <string>
#include <utility>

namespace dos {

struct DriveOrigin {
  enum class Kind {
    kUnmapped,       // no setting maps the letter: an invalid drive
    kEnvironment,    // the variable DOS_DRIVE_X
    kConfigFile,     // a mount line of the emulator's config file
    kDefault,        // C: without a setting is the host root
    kHostDirectory,  // the first free letter, for a current directory that
                     // no mapped drive holds
  };

  static DriveOrigin Environment() { return {Kind::kEnvironment, "", 0}; }
  static DriveOrigin ConfigLine(std::string file, int line) {
    return {Kind::kConfigFile, std::move(file), line};
  }

  Kind kind = Kind::kUnmapped;
  std::string config_file;  // kConfigFile only
  int config_line = 0;      // kConfigFile only, counted from 1
};

// One line for people: "DOS_DRIVE_C", "/home/bbs/dosbox.conf line 41",
// "default (C: = /)".
std::string DescribeDriveOrigin(char drive, const DriveOrigin& origin);

}  // namespace dos
