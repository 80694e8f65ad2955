// One command line of a DOSBox-family emulator's [autoexec] section, as far
// as it maps a drive letter onto a host directory.
#pragma once

#include <string>
#include <string_view>

namespace dos {

struct MountLine {
  enum class Kind {
    kOther,    // not a mount command: echo, a program, a comment, a blank
    kMount,    // mount X path: drive X: is the host directory path
    kUnmount,  // mount -u X
    kImage,    // imgmount: a disk image, no host directory to work in
    kBad,      // a mount command that cannot be read; complaint says why
  };

  Kind kind = Kind::kOther;
  char drive = 0;         // upper case; for kMount, kUnmount and kImage
  std::string path;       // kMount: made absolute, "~" expanded
  std::string complaint;  // kBad
};

// line: one line of [autoexec], without its line end. A relative path is
// taken from config_directory; "~" and "~/..." stand for home, "~user/..."
// for that user's home directory.
MountLine ParseMountLine(std::string_view line,
                         const std::string& config_directory,
                         const std::string& home);

}  // namespace dos
