/*
 * Passes a rewrite through one dos::ReplacementFile: Begin opens it, lines go out in call order,
 * and one of the two finishing calls places it.
 */
#include "bbsdata/listing_rewrite.h"

#include "bbsdata/listing.h"

namespace bbsdata {

dos::DosResult<ListingRewriter> ListingRewriter::Begin(dos::DosDisk& disk,
                                                       std::string_view path) {
  dos::DosResult<dos::ReplacementFile> file = disk.BeginReplacement(path);
  if (!file.ok()) return file.error();
  return ListingRewriter(std::move(file).value());
}

dos::DosError ListingRewriter::WriteHeaderLine(std::string_view line) {
  return file_.WriteLine(line.substr(0, kHeaderLineLength));
}

dos::DosError ListingRewriter::WriteEntry(std::string_view entry) {
  // A longer entry loses its tail without an error; substr clamps the count, so shorter ones pass
  // whole.
  return file_.WriteLine(entry.substr(0, kMaxLineLength));
}

dos::DosError ListingRewriter::Finish() {
  return file_.Place(dos::PlaceMode::kReplace);
}

dos::DosResult<bool> ListingRewriter::FinishIfUnchanged(
    const dos::FileStamp& read) {
  return file_.PlaceIfUnchanged(read);
}

}  // namespace bbsdata
