#include "sorter/sort_listing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bbsdata/listing.h"
#include "bbsdata/listing_compare.h"
#include "bbsdata/listing_files.h"
#include "bbsdata/listing_rewrite.h"
#include "dos/fatal_stop.h"
#include "dos/mapped_file.h"
#include "sorter/entry_table.h"

namespace sorter {
namespace {

constexpr std::string_view kScratchName = bbsdata::kSortScratchName;
// Fewer entries than this are not worth a rewrite: the listing keeps its
// header lines where they stand.
constexpr std::size_t kFewestEntriesSorted = 4;

// How many entries ahead of the writing their texts are fetched.
constexpr std::size_t kPrefetchDistance = 16;

struct ListingPaths {
  std::string listing;
  std::string scratch;
};

using HeaderLines = std::pmr::vector<std::string_view>;
using EntryTable = std::pmr::vector<EntrySlot>;

std::string_view CopyToArena(std::string_view text,
                             std::pmr::memory_resource& arena) {
  if (text.empty()) return {};
  auto* copy = static_cast<char*>(arena.allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

// The first pass: header lines stay in memory, entries go to sffiles.tmp.
// Gives the number of entries.
std::size_t SplitListing(dos::TextReader& listing, dos::TextWriter& scratch,
                         HeaderLines& header_lines,
                         std::pmr::memory_resource& arena) {
  std::size_t entry_count = 0;
  std::string spill;
  while (!dos::CheckIo(bbsdata::ListingTextEnded(listing))) {
    const std::string_view line =
        dos::CheckIo(bbsdata::NextListingLine(listing, &spill));
    if (bbsdata::IsListingEntry(line)) {
      dos::CheckIo(scratch.WriteLine(line));
      ++entry_count;
    } else {
      header_lines.push_back(
          CopyToArena(line.substr(0, bbsdata::kHeaderLineLength), arena));
    }
  }
  return entry_count;
}

// The second pass: every entry back from sffiles.tmp, each slot referring
// to its text where it lies in the mapping of the file.
EntryTable LoadEntries(std::string_view scratch, std::size_t entry_count,
                       std::pmr::memory_resource& arena) {
  EntryTable table(&arena);
  table.reserve(entry_count);
  bbsdata::ListingLineScanner lines(scratch);
  while (!lines.TextEnded()) table.emplace_back(lines.NextLine());
  return table;
}

// The mapping of sffiles.tmp; one the address space has no room for is
// memory running short, like any other allocation of the listing's.
dos::MappedFile MapEntries(dos::DosDisk& disk, const std::string& path) {
  dos::TextReader entries = dos::CheckIo(disk.OpenTextForReading(path));
  dos::DosResult<dos::MappedFile> mapped = dos::MappedFile::Map(entries.file());
  if (mapped.error() == dos::DosError::kNotEnoughMemory) throw std::bad_alloc();
  dos::MappedFile mapping = dos::CheckIo(std::move(mapped));
  dos::CheckIo(entries.Close());
  return mapping;
}

std::uint64_t SortedListingSize(const HeaderLines& header_lines,
                                const EntryTable& table) {
  constexpr std::uint64_t kLineEndSize = 2;
  std::uint64_t size = 0;
  for (std::string_view line : header_lines)
    size += std::min(line.size(), bbsdata::kHeaderLineLength) + kLineEndSize;
  for (const EntrySlot& slot : table) size += slot.text().size() + kLineEndSize;
  return size;
}

// A listing sorted before is mostly sorted again: when the new version
// would be the very bytes on disk, the listing is left alone.
bool ListingAlreadySorted(dos::DosDisk& disk, const std::string& listing_path,
                          const HeaderLines& header_lines,
                          const EntryTable& table) {
  bbsdata::ListingComparer comparer =
      dos::CheckIo(bbsdata::ListingComparer::Open(
          disk, listing_path, SortedListingSize(header_lines, table)));
  for (std::string_view line : header_lines) comparer.CompareHeaderLine(line);
  for (std::size_t k = 0; k < table.size() && !comparer.differs(); ++k) {
    if (k + kPrefetchDistance < table.size())
      table[k + kPrefetchDistance].PrefetchText();
    comparer.CompareEntry(table[k].text());
  }
  return dos::CheckIo(comparer.Matches());
}

// False when the listing changed after `read` and was left alone.
bool WriteSortedListing(dos::DosDisk& disk, const std::string& listing_path,
                        const dos::FileStamp& read,
                        const HeaderLines& header_lines,
                        const EntryTable& table) {
  bbsdata::ListingRewriter rewriter =
      dos::CheckIo(bbsdata::ListingRewriter::Begin(disk, listing_path));
  for (std::string_view line : header_lines)
    dos::CheckIo(rewriter.WriteHeaderLine(line));
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (k + kPrefetchDistance < table.size())
      table[k + kPrefetchDistance].PrefetchText();
    dos::CheckIo(rewriter.WriteEntry(table[k].text()));
  }
  return dos::CheckIo(rewriter.FinishIfUnchanged(read));
}

ListingOutcome SortOpenListing(dos::DosDisk& disk, const ListingPaths& paths,
                               const dos::FileStamp& read,
                               dos::TextReader& listing,
                               dos::TextWriter& scratch,
                               std::pmr::memory_resource* upstream) {
  std::pmr::monotonic_buffer_resource arena(upstream);
  HeaderLines header_lines(&arena);
  const std::size_t entry_count =
      SplitListing(listing, scratch, header_lines, arena);
  dos::CheckIo(listing.Close());
  dos::CheckIo(scratch.Close());
  if (entry_count < kFewestEntriesSorted) return ListingOutcome::kUnchanged;

  // The mapping ends before sffiles.tmp is deleted, with the table whose
  // slots refer into it.
  const dos::MappedFile entries = MapEntries(disk, paths.scratch);
  EntryTable table = LoadEntries(entries.bytes(), entry_count, arena);
  if (table.empty()) return ListingOutcome::kUnchanged;
  // Up to here the listing on disk has not been touched.
  SortEntryTable(table, 0, table.size() - 1);
  if (ListingAlreadySorted(disk, paths.listing, header_lines, table))
    return ListingOutcome::kUnchanged;
  return WriteSortedListing(disk, paths.listing, read, header_lines, table)
             ? ListingOutcome::kSorted
             : ListingOutcome::kKeptChanging;
}

// One try: kKeptChanging when the listing changed during it.
ListingOutcome SortListingOnce(dos::DosDisk& disk, const ListingPaths& paths,
                               std::pmr::memory_resource* upstream) {
  dos::DosResult<dos::TextReader> listing =
      disk.OpenTextForReading(paths.listing);
  if (!listing.ok()) {
    if (dos::IsNotThere(listing.error())) return ListingOutcome::kNotFound;
    dos::FatalIoStop(listing.error());
  }
  // Stamped before the first byte is read: whatever is added later, even
  // while this pass reads, makes the stamp differ.
  const dos::FileStamp read = dos::CheckIo(listing.value().file().Stamp());
  dos::TextWriter scratch = dos::CheckIo(disk.CreateText(paths.scratch));

  ListingOutcome outcome = ListingOutcome::kSorted;
  try {
    outcome =
        SortOpenListing(disk, paths, read, listing.value(), scratch, upstream);
  } catch (const std::bad_alloc&) {
    // The listing was not yet replaced: it stays exactly as it was.
    outcome = ListingOutcome::kOutOfMemory;
  }
  // Every way through a listing ends here, so no sffiles.tmp is left.
  dos::CheckIo(disk.Erase(paths.scratch));
  return outcome;
}

}  // namespace

ListingOutcome SortListing(dos::DosDisk& disk, std::string_view area_path,
                           std::pmr::memory_resource* upstream) {
  const ListingPaths paths{std::string(area_path).append(bbsdata::kListingName),
                           std::string(area_path).append(kScratchName)};
  ListingOutcome outcome = ListingOutcome::kKeptChanging;
  for (int tries = 0;
       tries < kSortTries && outcome == ListingOutcome::kKeptChanging;
       ++tries) {
    outcome = SortListingOnce(disk, paths, upstream);
  }
  return outcome;
}

}  // namespace sorter
