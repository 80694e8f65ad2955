#include "bbsdata/listing.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace bbsdata {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfText = 26;
constexpr std::size_t kEntryCommaPosition = 17;  // the 18th character
constexpr std::uint64_t kAppendLookBack = 128;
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

// Reads up to tail.size() bytes at offset into tail; gives the count read.
dos::DosResult<std::size_t> ReadAt(dos::DosFile& file, std::uint64_t offset,
                                   std::span<std::byte> tail) {
  if (dos::DosError error = file.Seek(offset); error != dos::DosError::kOk)
    return error;
  std::size_t filled = 0;
  while (filled < tail.size()) {
    dos::DosResult<std::size_t> got = file.ReadBlock(tail.subspan(filled));
    if (!got.ok()) return got.error();
    if (got.value() == 0) break;
    filled += got.value();
  }
  return filled;
}

// A byte 26 near the end cuts the file there; gives the size that stays.
dos::DosResult<std::uint64_t> CutAtEndOfText(dos::DosFile& file,
                                             std::uint64_t size) {
  const std::uint64_t look = std::min(size, kAppendLookBack);
  std::array<std::byte, kAppendLookBack> tail{};
  dos::DosResult<std::size_t> got =
      ReadAt(file, size - look, std::span(tail).first(look));
  if (!got.ok()) return got.error();
  const auto* first = std::find(tail.begin(), tail.begin() + got.value(),
                                static_cast<std::byte>(kEndOfText));
  if (first == tail.begin() + got.value()) return size;
  const std::uint64_t kept = size - look + (first - tail.begin());
  if (dos::DosError error = file.Truncate(kept); error != dos::DosError::kOk)
    return error;
  return kept;
}

// Whether the text up to size ends its last line: CR LF, or a CR alone,
// which ends a line just the same when the listing is read.
dos::DosResult<bool> EndsWithLineEnd(dos::DosFile& file, std::uint64_t size) {
  if (size == 0) return true;
  const std::uint64_t look = std::min<std::uint64_t>(size, 2);
  std::array<std::byte, 2> last{};
  dos::DosResult<std::size_t> got =
      ReadAt(file, size - look, std::span(last).first(look));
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

namespace {

// Writes text at end, the end of the listing's complete text. A write cut
// short (a disk that fills) is taken back, so that the listing never ends in
// half a line that a later append would turn into a line of its own.
dos::DosError AppendWhole(dos::DosFile& file, std::uint64_t& end,
                          std::string_view text) {
  const dos::DosError error = file.WriteAll(AsBytes(text));
  if (error == dos::DosError::kOk) {
    end += text.size();
    return error;
  }
  // The write's own error is the one to report; taking the part back is all
  // that can still be done.
  static_cast<void>(file.Truncate(end));
  static_cast<void>(file.Seek(end));
  return error;
}

}  // namespace

dos::DosResult<ListingAppender> AppendListingLines(dos::DosDisk& disk,
                                                   std::string_view path) {
  dos::DosResult<dos::DosFile> opened = disk.OpenReadWrite(path);
  if (!opened.ok()) return opened.error();
  dos::DosFile file = std::move(opened).value();

  dos::DosResult<std::uint64_t> size = file.Size();
  if (!size.ok()) return size.error();
  dos::DosResult<std::uint64_t> kept = CutAtEndOfText(file, size.value());
  if (!kept.ok()) return kept.error();
  dos::DosResult<bool> ended = EndsWithLineEnd(file, kept.value());
  if (!ended.ok()) return ended.error();
  if (dos::DosError error = file.Seek(kept.value());
      error != dos::DosError::kOk)
    return error;
  return ListingAppender(std::move(file), kept.value(), !ended.value());
}

dos::DosError ListingAppender::AppendLine(std::string_view line) {
  std::string text;
  text.reserve(kLineEnd.size() + line.size() + kLineEnd.size());
  // The old last line gets its line end together with the first new line:
  // a write that fails is then a failure to append, like any other.
  if (needs_line_end_) text.append(kLineEnd);
  text.append(line).append(kLineEnd);
  const dos::DosError error = AppendWhole(file_, end_, text);
  if (error == dos::DosError::kOk) needs_line_end_ = false;
  return error;
}

dos::DosError ListingAppender::Close() { return file_.Close(); }

}  // namespace bbsdata
