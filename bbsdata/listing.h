// SFFILES.BBS: the listing of a file area, its line rules, and the writers
// that every program of this system uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/dos_disk.h"
#include "dos/text_file.h"

namespace bbsdata {

inline constexpr std::size_t kMaxLineLength = 255;
inline constexpr std::size_t kHeaderLineLength = 80;
inline constexpr std::size_t kEntryFileNameLength = 14;
inline constexpr std::string_view kListingName = "sffiles.bbs";

// Reads the next line into *line (at most 255 characters, the rest of the
// line skipped): characters up to a CR or byte 26; a CR and an LF right after
// it end the line; byte 26 is never consumed.
dos::DosError ReadListingLine(dos::TextReader& reader, std::string* line);

// The next line as ReadListingLine reads it, without copying it when it lies
// whole in the reader's buffer. The view lasts until the reader is next
// used; it points into the buffer or into *spill.
dos::DosResult<std::string_view> NextListingLine(dos::TextReader& reader,
                                                 std::string* spill);

// The text has ended: no byte left, or the next byte is 26.
dos::DosResult<bool> ListingTextEnded(dos::TextReader& reader);

// The lines of a listing whose bytes lie whole in memory, read by the rules
// of ReadListingLine, each a view of the bytes themselves.
class ListingLineScanner {
 public:
  explicit ListingLineScanner(std::string_view bytes);

  // The text has ended: no byte left, or the next byte is 26.
  bool TextEnded() const { return rest_.empty(); }
  // The next line, at most 255 characters; empty once the text has ended.
  std::string_view NextLine();

 private:
  std::string_view rest_;  // the text not yet read, up to its first byte 26
};

// An entry's first comma is its 18th character.
bool IsListingEntry(std::string_view line);

// An entry's first 14 characters, blanks included.
std::string_view EntryFileName(std::string_view entry);

// An existing listing open for appending (AppendListingLines opens it).
class ListingAppender {
 public:
  // The line and its line end reach the listing whole or not at all.
  dos::DosError AppendLine(std::string_view line);
  dos::DosError Close();

 private:
  friend dos::DosResult<ListingAppender> AppendListingLines(
      dos::DosDisk& disk, std::string_view path);
  ListingAppender(dos::DosDisk& disk, std::string path, dos::DosFile file)
      : disk_(&disk), path_(std::move(path)), file_(std::move(file)) {}
  // Reopens the listing when its path names another file than the open one.
  dos::DosError FollowPath();
  // Cuts the listing at its first byte 26; gives the size that stays.
  dos::DosResult<std::uint64_t> CutAtEndOfText();

  dos::DosDisk* disk_;
  std::string path_;
  dos::DosFile file_;
  std::uint64_t checked_ = 0;  // no byte 26 stands before this offset
};

// Opens an existing listing for appending. Each appended line goes to the end
// of the listing as it is at that write, never over lines that a BBS node
// appended meanwhile, and reaches the disk as it is written. Before each
// line, the listing is cut at its first byte 26, wherever it stands, so
// that the line is never hidden behind an end-of-text mark; a last line
// without its line end gets one first. When another program put a new
// listing in the old one's place (a sort), the lines go to the new one.
dos::DosResult<ListingAppender> AppendListingLines(dos::DosDisk& disk,
                                                   std::string_view path);

}  // namespace bbsdata
