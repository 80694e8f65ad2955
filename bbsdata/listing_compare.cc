/*
 * Compares a listing on disk with the bytes that a sequence of lines would make, without building
 * the new version first. Open settles the size question; the caller then passes header lines and
 * entries in writing order, and Expect checks them against a buffer that Refill loads block by
 * block. Once differs_ is set, further lines cost nothing. Matches comes last, as it closes the
 * file.
 */
#include "bbsdata/listing_compare.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "bbsdata/listing.h"

namespace bbsdata {
namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

dos::DosResult<ListingComparer> ListingComparer::Open(dos::DosDisk& disk,
                                                      std::string_view path,
                                                      std::uint64_t new_size) {
  dos::DosResult<dos::TextReader> opened = disk.OpenTextForReading(path);
  if (!opened.ok()) return opened.error();
  dos::DosFile file = std::move(opened.value().file());
  const dos::DosResult<std::uint64_t> size = file.Size();
  if (!size.ok()) return size.error();
  return ListingComparer(std::move(file), size.value() != new_size);
}

ListingComparer::ListingComparer(dos::DosFile file, bool differs)
    : file_(std::move(file)), differs_(differs) {
  // The block is allocated only when the sizes agree; otherwise Expect returns before it touches
  // the buffer.
  if (!differs_) buffer_.resize(kBlockSize);
}

void ListingComparer::CompareHeaderLine(std::string_view line) {
  // Cut to 80 characters, so a 100-character header line is expected as 82 bytes with its line
  // end.
  Expect(line.substr(0, kHeaderLineLength));
  Expect(kLineEnd);
}

void ListingComparer::CompareEntry(std::string_view entry) {
  Expect(entry.substr(0, kMaxLineLength));
  Expect(kLineEnd);
}

dos::DosResult<bool> ListingComparer::Matches() {
  if (!differs_ && begin_ == end_ && Refill()) differs_ = true;
  // The error is tested before the answer, because a failed read in Expect sets differs_ as well
  // and would otherwise pass for a real difference.
  if (error_ != dos::DosError::kOk) return error_;
  const dos::DosError closed = file_.Close();
  if (closed != dos::DosError::kOk) return closed;
  return !differs_;
}

void ListingComparer::Expect(std::string_view bytes) {
  while (!differs_ && !bytes.empty()) {
    if (begin_ == end_ && !Refill()) {
      differs_ = true;
      return;
    }
    // A line may cross a block's end: with 30 bytes left, an 80-byte piece is compared as 30 and,
    // after a refill, 50.
    const std::size_t count = std::min(bytes.size(), end_ - begin_);
    if (std::memcmp(buffer_.data() + begin_, bytes.data(), count) != 0)
      differs_ = true;
    begin_ += count;
    bytes.remove_prefix(count);
  }
}

// False at the end of the file or on a failed read, which Matches reports.
bool ListingComparer::Refill() {
  const dos::DosResult<std::size_t> got =
      file_.ReadBlock(std::as_writable_bytes(std::span(buffer_)));
  if (!got.ok()) error_ = got.error();
  begin_ = 0;
  end_ = got.ok() ? got.value() : 0;
  return end_ != 0;
}

}  // namespace bbsdata
