// The sorter's listing transformation over any listing: SortListing on a
// scratch directory writes exactly the bytes of the plain reference (header
// lines first, cut to 80; entries in byte order; three entries or fewer left
// as they were) and leaves no sffiles.tmp behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dos/dos_disk.h"
#include "sorter/sort_listing.h"
#include "tests/reliability/reference_listing.h"
#include "tests/support/scratch_tree.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // One scratch tree on tmpfs for the whole run, drive C: of the disk.
  static const test_support::ScratchTree scratch("/dev/shm");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  scratch.WriteFile("SFFILES.BBS", bytes);
  dos::DosDisk disk = scratch.Disk();
  const sorter::ListingOutcome outcome = sorter::SortListing(disk, "C:\\");
  Require(outcome == sorter::ListingOutcome::kSorted ||
          outcome == sorter::ListingOutcome::kUnchanged);
  Require(scratch.ReadFile("SFFILES.BBS") ==
          reliability::ReferenceSortedListing(bytes));
  Require(!scratch.Exists("sffiles.tmp"));
  return 0;
}
