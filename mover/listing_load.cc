#include "mover/listing_load.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/listing.h"
#include "console/memory/memory_gauge.h"
#include "dos/fatal_stop.h"
#include "mover/text_memory.h"

namespace mover {
namespace {

// The listing of a chosen area that is not there is said so; the first
// source list left without a choice has no area to name and stops silently,
// as the user's way out, with no hint either.
[[noreturn]] void StopForMissingListing(MoverState& state) {
  if (state.ChosenArea == 0) dos::StopProgram(0);
  state.console.Write("Error !  " +
                      std::string(state.AreaPathOf(state.ChosenArea)) +
                      "SFFILES.BBS was not found.\a");
  state.console.EndLine();
  dos::StopProgram(0, dos::DosError::kFileNotFound);
}

void ReleaseEarlierListing(MoverState& state) {
  std::vector<std::string>().swap(state.HeaderLineTable);
  std::vector<SourceEntry>().swap(state.EntryTable);
  std::vector<std::string_view>().swap(state.entries_left);
  state.source_lines_read = bbsdata::LinesRead();
  state.entry_texts.Release();
}

// Stores one line in its table; false when the guard finds memory short.
bool StoreLine(MoverState& state, TextMemoryGuard& guard,
               std::string_view line) {
  if (bbsdata::IsListingEntry(line)) {
    if (!guard.RoomForAnotherEntry()) return false;
    guard.NoteStored(line.size());
    // The text stays where the listing was read.
    state.EntryTable.push_back({line, EntryState::kListed});
  } else {
    state.HeaderLineTable.emplace_back(
        line.substr(0, bbsdata::kHeaderLineLength));
  }
  return true;
}

// Room in the EntryTable for the entries a listing of this size holds at
// the usual line length, so that a big listing is not copied as its table
// grows. A reservation that does not fit is only a speed-up missed.
void ReserveEntries(MoverState& state, dos::TextReader& reader) {
  constexpr std::uint64_t kUsualLineLength = 64;
  const dos::DosResult<std::uint64_t> size = reader.file().Size();
  if (!size.ok()) return;
  try {
    state.EntryTable.reserve(
        static_cast<std::size_t>(size.value() / kUsualLineLength));
  } catch (const std::exception&) {
  }
}

// The whole listing in one block of the store, read in one go. A listing
// that grew since its size was taken (a node appending a line) is read on
// into a larger block.
std::string_view ReadListingBytes(EntryTextStore& store, dos::DosFile& file) {
  constexpr std::size_t kRoomToGrow = 64 * 1024;
  std::size_t size = static_cast<std::size_t>(dos::CheckIo(file.Size()));
  std::span<char> block = store.HoldBytes(size + kRoomToGrow);
  std::size_t filled = 0;
  for (;;) {
    filled += dos::CheckIo(
        file.ReadBlock(std::as_writable_bytes(block.subspan(filled))));
    if (filled < block.size()) return {block.data(), filled};
    std::span<char> larger = store.HoldBytes(2 * block.size());
    std::memcpy(larger.data(), block.data(), filled);
    block = larger;
  }
}

// Reads every line; false when memory ran short, by the guard or by an
// allocation that failed.
bool ReadWholeListing(MoverState& state, dos::TextReader& reader) {
  ReserveEntries(state, reader);
  try {
    TextMemoryGuard guard(console::FreeMemory);
    bbsdata::ListingLineScanner lines(
        ReadListingBytes(state.entry_texts, reader.file()));
    // A line is read before the end is tested, so an empty listing still
    // gives one empty header line.
    do {
      const std::string_view line = lines.NextLine();
      if (!StoreLine(state, guard, line)) return false;
      state.source_lines_read.Add(line);
    } while (!lines.TextEnded());
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

void LoadSourceListing(MoverState& state) {
  ReleaseEarlierListing(state);
  const std::string path = std::string(state.AreaPathOf(state.ChosenArea)) +
                           std::string(bbsdata::kListingName);
  dos::DosResult<dos::TextReader> opened = state.disk.OpenTextForReading(path);
  if (!opened.ok()) {
    if (dos::IsNotThere(opened.error())) StopForMissingListing(state);
    dos::FatalIoStop(opened.error());
  }
  dos::TextReader& reader = opened.value();
  // Taken before the first byte is read: any later change gives another.
  state.source_listing_stamp = dos::CheckIo(reader.file().Stamp());

  if (!ReadWholeListing(state, reader)) StopForListingTooBig(state);

  state.LoadListing = false;
  if (reader.Close() != dos::DosError::kOk) dos::StopProgram(0);
}

void StopForListingTooBig(MoverState& state) {
  // The tables are never written after this stop; their room is what the
  // message needs.
  ReleaseEarlierListing(state);
  console::Console& console = state.console;
  const std::string k = std::to_string(state.FreeMemoryAtLoad / 1000);
  const std::string l = std::to_string(state.FreeMemoryAtLoad / 80);
  console.ClearScreen();
  console.EndLine();
  console.WriteLine(
      "Sorry the Sffiles.bbs in this area is too big for the memory you have "
      "available.\a");
  console.WriteLine("You had " + k +
                    "k available before you started to load this listing.");
  console.WriteLine("This means that your Sffiles.bbs listings cannot exceed " +
                    l + " lines if the");
  console.WriteLine(
      "average length of the lines is 80 characters. If you have extended "
      "descriptions");
  console.WriteLine(
      "you need to take the extra length into account and manually adjust the "
      "number");
  console.WriteLine("of listings below " + l +
                    ".  If your memory available was not over 400k you");
  console.WriteLine(
      "may be able to free some memory and try this program again.");
  dos::StopProgram(0);
}

}  // namespace mover
