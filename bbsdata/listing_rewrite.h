// The new version of a listing, as both programs write it: every header line
// first, cut to 80 characters, then the entries. The old listing stays on
// disk, untouched, until the new one is complete and flushed; it is then
// renamed over the old one, which keeps its name and permission bits.
#pragma once

#include <string_view>

#include "dos/dos_disk.h"

namespace bbsdata {

class ListingRewriter {
 public:
  // path: AreaPath + "sffiles.bbs"; an existing listing of any case keeps
  // its name.
  static dos::DosResult<ListingRewriter> Begin(dos::DosDisk& disk,
                                               std::string_view path);

  // Header lines are all written before the first entry.
  dos::DosError WriteHeaderLine(std::string_view line);
  dos::DosError WriteEntry(std::string_view entry);
  // Puts the new listing in the old one's place.
  dos::DosError Finish();
  // Puts the new listing in the old one's place only when the listing on
  // disk is still the one that was read: `read` is the stamp of the reader
  // taken when the listing was opened, before its first line was read. False
  // when another writer changed it meanwhile; the listing then holds what
  // that writer made of it, and the new version is gone.
  dos::DosResult<bool> FinishIfUnchanged(const dos::FileStamp& read);

 private:
  explicit ListingRewriter(dos::ReplacementFile file)
      : file_(std::move(file)) {}
  dos::ReplacementFile file_;
};

}  // namespace bbsdata
