// The sorter's listing transformation over any listing: SortListing on a
// scratch directory writes exactly the bytes of the plain reference (header
// lines first, cut to 80; entries in byte order; three entries or fewer left
// as they were) and leaves no sffiles.tmp behind.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "dos/dos_disk.h"
#include "sorter/sort_listing.h"
#include "tests/reliability/reference_listing.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// One scratch directory on tmpfs for the whole run, drive C: of the disk;
// removed when the fuzzer ends.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = "/dev/shm/fuzz-sort-XXXXXX";
    Require(::mkdtemp(pattern.data()) != nullptr);
    path_ = pattern;
  }
  ~ScratchDirectory() {
    ::unlink((path_ + "/SFFILES.BBS").c_str());
    ::rmdir(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const ScratchDirectory scratch;
  const std::string& directory = scratch.path();
  const std::string listing = directory + "/SFFILES.BBS";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(listing, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(out.good());
  }
  std::array<std::optional<std::string>, 26> roots;
  roots['C' - 'A'] = directory;
  dos::DosDisk disk(dos::DriveTable(roots, directory));
  const sorter::ListingOutcome outcome = sorter::SortListing(disk, "C:\\");
  Require(outcome == sorter::ListingOutcome::kSorted ||
          outcome == sorter::ListingOutcome::kUnchanged);
  Require(ReadWhole(listing) == reliability::ReferenceSortedListing(bytes));
  Require(::access((directory + "/sffiles.tmp").c_str(), F_OK) != 0);
  return 0;
}
