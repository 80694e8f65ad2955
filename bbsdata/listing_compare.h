// Whether a listing on disk already holds, byte for byte, the version that
// a ListingRewriter would write from the same lines. The file is read in
// large blocks as the lines come, so the first difference ends the reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dos/dos_disk.h"

namespace bbsdata {

class ListingComparer {
 public:
  // new_size: the byte count of the version the lines make; a listing of
  // another size differs without a byte being read.
  static dos::DosResult<ListingComparer> Open(dos::DosDisk& disk,
                                              std::string_view path,
                                              std::uint64_t new_size);

  // The same lines, in the same order, as the rewrite would be given.
  void CompareHeaderLine(std::string_view line);
  void CompareEntry(std::string_view entry);
  // No difference was found and the file holds nothing more.
  dos::DosResult<bool> Matches();
  // A difference has been found: the rest of the lines cannot change that.
  bool differs() const { return differs_; }

 private:
  explicit ListingComparer(dos::DosFile file, bool differs);
  void Expect(std::string_view bytes);
  bool Refill();

  dos::DosFile file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool differs_ = false;
  dos::DosError error_ = dos::DosError::kOk;
};

}  // namespace bbsdata
