// The run state of the file mover: everything the main flow and its
// operations share for one run, in one object that RunMover owns, so that
// every run (and every test) starts fresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/listing_reading.h"
#include "console/console.h"
#include "dos/dos_disk.h"
#include "dos/file_stamp.h"
#include "mover/entry_text_store.h"
#include "mover/move_log.h"

namespace mover {

// The name that stands in the source area's place while a target is chosen;
// its first byte, 0xAF, is what marks an area that may not be a target.
inline constexpr std::string_view kSourceMarker =
    "\xAF Select a different area you are working in this one now.";
inline constexpr char kSourceMarkerByte = '\xAF';

inline constexpr std::string_view kMovedMarker = " Moved";
inline constexpr std::string_view kUncatalogedMarker = " Uncataloged";

// The list's header promises "Move up to 50 at once".
inline constexpr std::size_t kMoveBatchCapacity = 50;

struct AreaTableEntry {
  std::string name;
  std::string path;  // the AreaPath, whole
};

// Whether an entry still belongs to the source listing. The write-back goes
// by this, never by the text: a real entry may begin with a blank.
enum class EntryState : std::uint8_t { kListed, kMoved, kUncataloged };

// An entry of the source listing and what became of it. The text lies in the
// state's EntryTextStore, or is one of the markers.
struct SourceEntry {
  std::string_view text;
  EntryState state = EntryState::kListed;
};

// One entry taken out of the listing for this batch, and where it stood, so
// that a file that cannot be moved gets its entry back in its old place.
struct BatchLine {
  std::string text;
  std::uint32_t entry_number = 0;
};

struct MoverState {
  MoverState(dos::DosDisk& disk_in, console::Console& console_in,
             MoveLog& move_log_in = MoveLog::None())
      : disk(disk_in), console(console_in), move_log(move_log_in) {}

  dos::DosDisk& disk;
  console::Console& console;
  MoveLog& move_log;

  bool ReloadAreaTable = false;
  bool ChoosingSource = false;
  bool LoadListing = false;
  bool ReshowFileList = false;
  std::uint32_t ChosenArea = 0;  // 1-based into AreaTable; 0 names no area
  std::string SourcePath;
  std::uint32_t FreeMemoryAtLoad = 0;

  std::vector<AreaTableEntry> AreaTable;
  std::vector<std::string> HeaderLineTable;
  std::vector<SourceEntry> EntryTable;
  EntryTextStore entry_texts;
  std::vector<BatchLine> MoveBatch;
  std::string CurrentFileName;

  // The source listing as it was loaded, and the texts of the entries that
  // left it in this visit (moved or uncataloged): the write-back keeps what
  // another writer added to the listing meanwhile.
  dos::FileStamp source_listing_stamp;
  bbsdata::LinesRead source_lines_read;
  std::vector<std::string_view> entries_left;

  std::uint32_t AreaCount() const {
    return static_cast<std::uint32_t>(AreaTable.size());
  }
  std::uint32_t HeaderLineCount() const {
    return static_cast<std::uint32_t>(HeaderLineTable.size());
  }
  std::uint32_t EntryCount() const {
    return static_cast<std::uint32_t>(EntryTable.size());
  }
  std::uint32_t MoveBatchCount() const {
    return static_cast<std::uint32_t>(MoveBatch.size());
  }

  // Entry 0 names no area: its name and path read as empty text.
  std::string_view AreaNameOf(std::uint32_t number) const {
    return IsArea(number) ? std::string_view(AreaTable[number - 1].name)
                          : std::string_view();
  }
  std::string_view AreaPathOf(std::uint32_t number) const {
    return IsArea(number) ? std::string_view(AreaTable[number - 1].path)
                          : std::string_view();
  }
  bool IsArea(std::uint32_t number) const {
    return number >= 1 && number <= AreaCount();
  }
};

}  // namespace mover
