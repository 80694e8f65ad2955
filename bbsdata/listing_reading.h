// A listing as a program read it, and the listing as it stands later: what
// a rewrite needs to keep the lines that another writer (a BBS node, the
// sorter) added meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_disk.h"
#include "dos/file_stamp.h"

namespace bbsdata {

// The lines of a listing as ReadListingLine gives them, one after another,
// summed up in a few bytes: a listing read again later whose first lines
// sum up the same way still begins with those lines.
class LinesRead {
 public:
  void Add(std::string_view line);
  std::uint64_t count() const { return count_; }
  bool operator==(const LinesRead&) const = default;

 private:
  std::uint64_t count_ = 0;
  std::uint64_t digest_ = 0;
};

// A whole listing read at one moment: its stamp, taken before the first
// line was read, and every line.
struct ListingAsItStands {
  dos::FileStamp stamp;
  std::vector<std::string> lines;
};

dos::DosResult<ListingAsItStands> ReadListingAsItStands(dos::DosDisk& disk,
                                                        std::string_view path);

// Whether `now` still begins with the lines that `read` sums up: then
// another writer only added lines after them (those from read.count() on).
bool OnlyGrew(const LinesRead& read, const ListingAsItStands& now);

}  // namespace bbsdata
