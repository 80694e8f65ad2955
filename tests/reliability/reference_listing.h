// A second, deliberately plain implementation of the listing rules, written
// from the format alone: the yardstick the fault runs and the fuzz targets
// hold the programs' results against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reliability {

// Where the end-of-text test stands: the sorter tests before every line (an
// empty file has no line), the mover after it (an empty file has one).
enum class EndTest { kBeforeEachLine, kAfterEachLine };

std::vector<std::string> ReferenceLines(std::string_view bytes,
                                        EndTest placement);

bool ReferenceIsEntry(std::string_view line);

struct ReferenceSplit {
  std::vector<std::string> headers;  // as read, not yet cut to 80
  std::vector<std::string> entries;
};
ReferenceSplit SplitListing(std::string_view bytes, EndTest placement);

// The listing as the sorter leaves it: with four entries or more, every
// header line cut to 80 characters, then the entries in byte order, each
// line ended by CR LF; with three or fewer, the bytes as they were.
std::string ReferenceSortedListing(std::string_view bytes);

// Lines joined, each ended by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace reliability
