// Appends to any listing: AppendListingLines cuts the text at a byte 26
// among its last 128 bytes, ends a last line that lacks its line end before
// the first new line, and each appended line follows with CR LF; nothing
// else of the file changes.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bbsdata/listing.h"
#include "dos/dos_disk.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = "/dev/shm/fuzz-append-XXXXXX";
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

// The file after the appends, from the rules alone.
std::string Expected(const std::string& old, const std::vector<std::string>& lines) {
  const std::size_t look_from = old.size() > 128 ? old.size() - 128 : 0;
  std::string text = old.substr(0, std::min(old.find('\x1a', look_from), old.size()));
  const bool ended = text.empty() || text.back() == '\r' ||
                     (text.size() >= 2 && text.ends_with("\r\n"));
  // The missing line end comes with the first new line, and only then.
  if (!ended && !lines.empty()) text += "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const ScratchDirectory scratch;
  FuzzedDataProvider input(data, size);
  std::vector<std::string> lines(input.ConsumeIntegralInRange<int>(0, 3));
  for (std::string& line : lines) {
    line = input.ConsumeRandomLengthString(300);
    std::erase_if(line, [](char c) { return c == '\r' || c == '\x1a'; });
  }
  const std::string old = input.ConsumeRemainingBytesAsString();
  const std::string listing = scratch.path() + "/SFFILES.BBS";
  {
    std::ofstream out(listing, std::ios::binary | std::ios::trunc);
    out.write(old.data(), static_cast<std::streamsize>(old.size()));
    Require(out.good());
  }
  std::array<std::optional<std::string>, 26> roots;
  roots['C' - 'A'] = scratch.path();
  dos::DosDisk disk(dos::DriveTable(roots, scratch.path()));
  dos::DosResult<bbsdata::ListingAppender> appender =
      bbsdata::AppendListingLines(disk, "C:\\sffiles.bbs");
  Require(appender.ok());
  for (const std::string& line : lines) {
    Require(appender.value().AppendLine(line) == dos::DosError::kOk);
  }
  Require(appender.value().Close() == dos::DosError::kOk);
  std::ifstream in(listing, std::ios::binary);
  const std::string now(std::istreambuf_iterator<char>(in), {});
  Require(now == Expected(old, lines));
  return 0;
}
