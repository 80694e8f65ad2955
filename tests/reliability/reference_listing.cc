/*
 * Splits a listing's bytes into lines, sorts those lines into headers and entries by the column of
 * their first comma, and builds the expected result of a sort. NextLine does the reading and moves
 * a shared position forward; the other functions build on its lines. Bytes from the first
 * end-of-text mark on never become lines, so a rewritten listing loses them.
 */
#include "tests/reliability/reference_listing.h"

#include <algorithm>

namespace reliability {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfText = '\x1a';
constexpr std::size_t kLongestLine = 255;
constexpr std::size_t kLongestHeader = 80;
constexpr std::size_t kCommaColumn = 17;  // the 18th character, from 0

bool TextEnded(std::string_view bytes, std::size_t at) {
  return at >= bytes.size() || bytes[at] == kEndOfText;
}

std::string NextLine(std::string_view bytes, std::size_t& at) {
  std::string line;
  while (at < bytes.size() && bytes[at] != kCr && bytes[at] != kEndOfText) {
    // Characters past the limit are dropped but still consumed: a line of 300 gives its first 255,
    // and the next line starts after the CR.
    if (line.size() < kLongestLine) line += bytes[at];
    ++at;
  }
  // Only CR ends a line, with one LF taken along; an LF elsewhere stays in the text.
  if (at < bytes.size() && bytes[at] == kCr) {
    ++at;
    if (at < bytes.size() && bytes[at] == kLf) ++at;
  }
  return line;
}

}  // namespace

std::vector<std::string> ReferenceLines(std::string_view bytes,
                                        EndTest placement) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  if (placement == EndTest::kAfterEachLine)
    lines.push_back(NextLine(bytes, at));
  while (!TextEnded(bytes, at)) lines.push_back(NextLine(bytes, at));
  return lines;
}

bool ReferenceIsEntry(std::string_view line) {
  return line.find(',') == kCommaColumn;
}

ReferenceSplit SplitListing(std::string_view bytes, EndTest placement) {
  ReferenceSplit split;
  for (std::string& line : ReferenceLines(bytes, placement)) {
    (ReferenceIsEntry(line) ? split.entries : split.headers)
        .push_back(std::move(line));
  }
  return split;
}

std::string ReferenceSortedListing(std::string_view bytes) {
  ReferenceSplit split = SplitListing(bytes, EndTest::kBeforeEachLine);
  if (split.entries.size() <= 3) return std::string(bytes);
  // std::string compares through char_traits<char>, that is as unsigned
  // bytes, shorter first on a common prefix: the sorter's order.
  std::sort(split.entries.begin(), split.entries.end());
  std::string out;
  for (const std::string& header : split.headers) {
    out += header.substr(0, kLongestHeader);
    out += "\r\n";
  }
  return out + JoinLines(split.entries);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace reliability
