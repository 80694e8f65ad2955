// Appends to any listing: AppendListingLines cuts the text at its first
// byte 26, ends a last line that lacks its line end before
// the first new line, and each appended line follows with CR LF; nothing
// else of the file changes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bbsdata/listing.h"
#include "dos/dos_disk.h"
#include "tests/support/scratch_tree.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The file after the appends, from the rules alone.
std::string Expected(const std::string& old,
                     const std::vector<std::string>& lines) {
  std::string text = old.substr(0, std::min(old.find('\x1a'), old.size()));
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
  // One scratch tree on tmpfs for the whole run, drive C: of the disk.
  static const test_support::ScratchTree scratch("/dev/shm");
  FuzzedDataProvider input(data, size);
  std::vector<std::string> lines(input.ConsumeIntegralInRange<int>(0, 3));
  for (std::string& line : lines) {
    line = input.ConsumeRandomLengthString(300);
    std::erase_if(line, [](char c) { return c == '\r' || c == '\x1a'; });
  }
  const std::string old = input.ConsumeRemainingBytesAsString();
  scratch.WriteFile("SFFILES.BBS", old);
  dos::DosDisk disk = scratch.Disk();
  dos::DosResult<bbsdata::ListingAppender> appender =
      bbsdata::AppendListingLines(disk, "C:\\sffiles.bbs");
  Require(appender.ok());
  for (const std::string& line : lines) {
    Require(appender.value().AppendLine(line) == dos::DosError::kOk);
  }
  Require(appender.value().Close() == dos::DosError::kOk);
  Require(scratch.ReadFile("SFFILES.BBS") == Expected(old, lines));
  return 0;
}
