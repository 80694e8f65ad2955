// File names as the listing holds them and as the disk is asked for them.
#pragma once

#include <string>
#include <string_view>

namespace mover {

// The name of an entry's file without the blanks that pad it to 14
// characters: they are no part of the name on the host's file systems.
inline std::string FileNameOf(std::string_view entry_file_name) {
  const std::size_t end = entry_file_name.find_last_not_of(' ');
  return std::string(end == std::string_view::npos
                         ? std::string_view()
                         : entry_file_name.substr(0, end + 1));
}

// Whether a name can only name a file of the directory it is looked up in.
// An entry whose name is empty, climbs out of the directory or names the
// directory itself names no file of the area, and moving it would move
// something else.
inline bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace mover
