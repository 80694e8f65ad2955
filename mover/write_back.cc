#include "mover/write_back.h"

#include <string>

#include "bbsdata/listing.h"
#include "bbsdata/listing_rewrite.h"
#include "dos/fatal_stop.h"

namespace mover {

void WriteBackSourceListing(MoverState& state) {
  bbsdata::ListingRewriter listing =
      dos::CheckIo(bbsdata::ListingRewriter::Begin(
          state.disk, state.SourcePath + std::string(bbsdata::kListingName)));
  for (const std::string& header_line : state.HeaderLineTable) {
    dos::CheckIo(listing.WriteHeaderLine(header_line));
  }
  for (const SourceEntry& entry : state.EntryTable) {
    if (entry.state == EntryState::kListed) {
      dos::CheckIo(listing.WriteEntry(entry.text));
    }
  }
  dos::CheckIo(listing.Finish());
}

}  // namespace mover
