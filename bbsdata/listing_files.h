// The files of an area directory that belong to its listing rather than to
// the area: the listing itself and the sorter's scratch file. No program
// moves them as an area's files.
#pragma once

#include <algorithm>
#include <string_view>

#include "bbsdata/listing.h"
#include "dos/ascii_case.h"

namespace bbsdata {

inline constexpr std::string_view kSortScratchName = "sffiles.tmp";

// Whether a file name (without its padding blanks) names the listing or the
// sorter's scratch file, in any case, as DOS would find them.
inline bool IsListingFile(std::string_view file_name) {
  const auto same_letters = [file_name](std::string_view reserved) {
    return std::ranges::equal(file_name, reserved, [](char a, char b) {
      return dos::AsciiLower(a) == dos::AsciiLower(b);
    });
  };
  return same_letters(kListingName) || same_letters(kSortScratchName);
}

}  // namespace bbsdata
