#include "bbsdata/listing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace bbsdata {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfText = 26;
constexpr std::size_t kEntryCommaPosition = 17;  // the 18th character
// The listing is searched for a byte 26 in blocks of this size.
constexpr std::size_t kEndOfTextScanBlock = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

// Where the line stops within the bytes at hand: the first CR or byte 26,
// or the end of the bytes.
std::size_t LineStop(std::string_view bytes) {
  const void* cr = std::memchr(bytes.data(), kCr, bytes.size());
  const std::size_t cr_at =
      cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data())
         : bytes.size();
  const void* eot = std::memchr(bytes.data(), kEndOfText, cr_at);
  return eot ? static_cast<std::size_t>(static_cast<const char*>(eot) -
                                        bytes.data())
             : cr_at;
}

dos::DosError SkipLfAfterCr(dos::TextReader& reader) {
  dos::DosResult<std::string_view> next = reader.Buffered();
  if (!next.ok()) return next.error();
  if (!next.value().empty() && next.value().front() == kLf) reader.Consume(1);
  return dos::DosError::kOk;
}

std::span<const std::byte> AsBytes(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

// Whether the text up to size ends its last line: CR LF, or a CR alone,
// which ends a line just the same when the listing is read.
dos::DosResult<bool> EndsWithLineEnd(dos::DosFile& file, std::uint64_t size) {
  if (size == 0) return true;
  const std::uint64_t look = std::min<std::uint64_t>(size, 2);
  std::array<std::byte, 2> last{};
  dos::DosResult<std::size_t> got =
      file.ReadAt(size - look, std::span(last).first(look));
  if (!got.ok()) return got.error();
  if (got.value() != look) return dos::DosError::kReadFault;
  const auto final_byte = static_cast<char>(last[look - 1]);
  if (final_byte == kCr) return true;
  return final_byte == kLf && look == 2 && static_cast<char>(last[0]) == kCr;
}

}  // namespace

dos::DosError ReadListingLine(dos::TextReader& reader, std::string* line) {
  line->clear();
  for (;;) {
    dos::DosResult<std::string_view> buffered = reader.Buffered();
    if (!buffered.ok()) return buffered.error();
    const std::string_view bytes = buffered.value();
    if (bytes.empty()) return dos::DosError::kOk;

    const std::size_t stop = LineStop(bytes);
    const std::size_t room = kMaxLineLength - line->size();
    line->append(bytes.data(), std::min(stop, room));
    if (stop == bytes.size()) {
      reader.Consume(stop);
      continue;
    }
    if (bytes[stop] == kEndOfText) {
      reader.Consume(stop);
      return dos::DosError::kOk;
    }
    // The LF that belongs to the line end is mostly in the same buffer.
    if (stop + 1 < bytes.size()) {
      reader.Consume(bytes[stop + 1] == kLf ? stop + 2 : stop + 1);
      return dos::DosError::kOk;
    }
    reader.Consume(stop + 1);
    return SkipLfAfterCr(reader);
  }
}

dos::DosResult<std::string_view> NextListingLine(dos::TextReader& reader,
                                                 std::string* spill) {
  dos::DosResult<std::string_view> buffered = reader.Buffered();
  if (!buffered.ok()) return buffered.error();
  const std::string_view bytes = buffered.value();
  const std::size_t stop = LineStop(bytes);
  // A line that runs to the end of the buffer, or whose CR is its last
  // byte, needs more of the file: the copying reader takes it.
  if (stop + 1 >= bytes.size() &&
      (stop == bytes.size() || bytes[stop] == kCr)) {
    if (dos::DosError error = ReadListingLine(reader, spill);
        error != dos::DosError::kOk)
      return error;
    return std::string_view(*spill);
  }
  if (bytes[stop] == kEndOfText) {
    reader.Consume(stop);
  } else {
    reader.Consume(bytes[stop + 1] == kLf ? stop + 2 : stop + 1);
  }
  return bytes.substr(0, std::min(stop, kMaxLineLength));
}

dos::DosResult<bool> ListingTextEnded(dos::TextReader& reader) {
  dos::DosResult<std::string_view> buffered = reader.Buffered();
  if (!buffered.ok()) return buffered.error();
  return buffered.value().empty() || buffered.value().front() == kEndOfText;
}

// A byte 26 ends the text wherever it stands, so once the text is cut at
// the first one, a line stops at its CR alone.
ListingLineScanner::ListingLineScanner(std::string_view bytes)
    : rest_(bytes.substr(0, bytes.find(kEndOfText))) {}

std::string_view ListingLineScanner::NextLine() {
  if (rest_.empty()) return {};
  const void* cr = std::memchr(rest_.data(), kCr, rest_.size());
  const std::size_t stop =
      cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - rest_.data())
         : rest_.size();
  const std::string_view line = rest_.substr(0, stop);
  std::size_t consumed = std::min(stop + 1, rest_.size());
  if (consumed < rest_.size() && rest_[consumed] == kLf) ++consumed;
  rest_.remove_prefix(consumed);
  return line.substr(0, kMaxLineLength);
}

// Only the first 18 characters can tell: a long line's rest is never read.
bool IsListingEntry(std::string_view line) {
  return line.size() > kEntryCommaPosition &&
         line[kEntryCommaPosition] == ',' &&
         line.substr(0, kEntryCommaPosition).find(',') ==
             std::string_view::npos;
}

std::string_view EntryFileName(std::string_view entry) {
  return entry.substr(0, kEntryFileNameLength);
}

dos::DosResult<ListingAppender> AppendListingLines(dos::DosDisk& disk,
                                                   std::string_view path) {
  dos::DosResult<dos::DosFile> opened = disk.OpenForAppending(path);
  if (!opened.ok()) return opened.error();
  ListingAppender appender(disk, std::string(path), std::move(opened).value());
  dos::DosResult<std::uint64_t> kept = appender.CutAtEndOfText();
  if (!kept.ok()) return kept.error();
  return appender;
}

dos::DosError ListingAppender::FollowPath() {
  dos::DosResult<dos::FileIdentity> named = disk_->Identify(path_);
  if (!named.ok()) return named.error();
  dos::DosResult<dos::FileStamp> open = file_.Stamp();
  if (!open.ok()) return open.error();
  if (named.value() ==
      dos::FileIdentity{open.value().device, open.value().inode}) {
    return dos::DosError::kOk;
  }
  dos::DosResult<dos::DosFile> reopened = disk_->OpenForAppending(path_);
  if (!reopened.ok()) return reopened.error();
  if (dos::DosError error = file_.Close(); error != dos::DosError::kOk)
    return error;
  file_ = std::move(reopened).value();
  checked_ = 0;
  return dos::DosError::kOk;
}

// Every reader stops at the first byte 26: a line after it would be listed
// nowhere, and the next rewrite would drop it. What the cut takes away no
// reader ever saw.
dos::DosResult<std::uint64_t> ListingAppender::CutAtEndOfText() {
  dos::DosResult<std::uint64_t> size = file_.Size();
  if (!size.ok()) return size.error();
  // A listing that shrank was rewritten in place: it is searched anew.
  if (size.value() < checked_) checked_ = 0;
  std::vector<std::byte> block(kEndOfTextScanBlock);
  while (checked_ < size.value()) {
    dos::DosResult<std::size_t> got = file_.ReadAt(checked_, block);
    if (!got.ok()) return got.error();
    if (got.value() == 0) break;
    const auto end = block.begin() + static_cast<std::ptrdiff_t>(got.value());
    const auto mark =
        std::find(block.begin(), end, static_cast<std::byte>(kEndOfText));
    if (mark != end) {
      const std::uint64_t kept = checked_ + (mark - block.begin());
      if (dos::DosError error = file_.Truncate(kept);
          error != dos::DosError::kOk)
        return error;
      checked_ = kept;
      return kept;
    }
    checked_ += got.value();
  }
  return checked_;
}

dos::DosError ListingAppender::AppendLine(std::string_view line) {
  if (dos::DosError error = FollowPath(); error != dos::DosError::kOk)
    return error;
  dos::DosResult<std::uint64_t> size = CutAtEndOfText();
  if (!size.ok()) return size.error();
  dos::DosResult<bool> ended = EndsWithLineEnd(file_, size.value());
  if (!ended.ok()) return ended.error();
  std::string text;
  text.reserve(kLineEnd.size() + line.size() + kLineEnd.size());
  // The old last line gets its line end together with the new line: a write
  // that fails is then a failure to append, like any other.
  if (!ended.value()) text.append(kLineEnd);
  text.append(line).append(kLineEnd);
  return file_.AppendWhole(AsBytes(text));
}

dos::DosError ListingAppender::Close() { return file_.Close(); }

}  // namespace bbsdata
