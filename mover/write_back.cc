#include "mover/write_back.h"

#include <string>

#include "bbsdata/listing.h"
#include "dos/fatal_stop.h"
#include "dos/replacement_file.h"

namespace mover {

void WriteBackSourceListing(MoverState& state) {
  dos::ReplacementFile listing = dos::CheckIo(state.disk.BeginReplacement(
      state.SourcePath + std::string(bbsdata::kListingName)));
  for (const std::string& header_line : state.HeaderLineTable) {
    dos::CheckIo(listing.WriteLine(header_line));
  }
  for (const EntrySlot& entry : state.EntryTable) {
    if (entry.state == EntryState::kListed) {
      dos::CheckIo(listing.WriteLine(entry.text));
    }
  }
  dos::CheckIo(listing.Place(dos::PlaceMode::kReplace));
}

}  // namespace mover
