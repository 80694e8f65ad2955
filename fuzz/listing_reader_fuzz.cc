// The listing reader over any bytes: ReadListingLine and the end-of-text
// test give the lines that the plain reference reader gives, with the end
// test before each line (the sorter) and after it (the mover), and so does
// the scanner over the text in memory; IsListingEntry
// and EntryFileName agree with the format.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bbsdata/listing.h"
#include "dos/text_file.h"
#include "tests/reliability/reference_listing.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The bytes as an open file, so the reader works on a descriptor as it does
// on disk.
dos::TextReader ReaderOver(std::string_view bytes) {
  const int fd = ::memfd_create("listing", MFD_CLOEXEC);
  Require(fd >= 0);
  Require(::write(fd, bytes.data(), bytes.size()) ==
          static_cast<ssize_t>(bytes.size()));
  Require(::lseek(fd, 0, SEEK_SET) == 0);
  return dos::TextReader(dos::DosFile(fd));
}

std::vector<std::string> ReadAll(std::string_view bytes,
                                 reliability::EndTest placement) {
  dos::TextReader reader = ReaderOver(bytes);
  std::vector<std::string> lines;
  std::string line;
  auto ended = [&] {
    dos::DosResult<bool> result = bbsdata::ListingTextEnded(reader);
    Require(result.ok());
    return result.value();
  };
  auto read = [&] {
    Require(bbsdata::ReadListingLine(reader, &line) == dos::DosError::kOk);
    lines.push_back(line);
  };
  if (placement == reliability::EndTest::kAfterEachLine) read();
  while (!ended()) read();
  Require(reader.Close() == dos::DosError::kOk);
  return lines;
}

// The same lines from the whole text in memory, as the mover loads it and
// the sorter reads sffiles.tmp back.
std::vector<std::string> ScanAll(std::string_view bytes,
                                 reliability::EndTest placement) {
  bbsdata::ListingLineScanner scanner(bytes);
  std::vector<std::string> lines;
  if (placement == reliability::EndTest::kAfterEachLine)
    lines.emplace_back(scanner.NextLine());
  while (!scanner.TextEnded()) lines.emplace_back(scanner.NextLine());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (auto placement : {reliability::EndTest::kBeforeEachLine,
                         reliability::EndTest::kAfterEachLine}) {
    const std::vector<std::string> lines = ReadAll(bytes, placement);
    Require(lines == reliability::ReferenceLines(bytes, placement));
    Require(lines == ScanAll(bytes, placement));
    for (const std::string& line : lines) {
      Require(line.size() <= bbsdata::kMaxLineLength);
      Require(line.find('\r') == std::string::npos);
      Require(line.find('\x1a') == std::string::npos);
      const bool entry = bbsdata::IsListingEntry(line);
      Require(entry == reliability::ReferenceIsEntry(line));
      if (entry) {
        Require(bbsdata::EntryFileName(line) ==
                std::string_view(line).substr(0, 14));
      }
    }
  }
  return 0;
}
