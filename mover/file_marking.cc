/*
 * Shows the source listing for marking and turns the marked entries into the MoveBatch.
 * SelectSourceFiles loads the listing if asked, runs the list and, after a select with marks,
 * passes it to ProcessMarkedEntries, which probes the source directory for each file. A file that
 * is found goes into the batch and its entry becomes a moved marker; for one that is not, the user
 * may drop the entry. Entries are overwritten in place and never removed here, so an item number
 * keeps naming the same place in EntryTable.
 */
#include "mover/file_marking.h"

#include <memory>
#include <string>
#include <string_view>

#include "bbsdata/listing.h"
#include "console/lists/pick_list.h"
#include "dos/fatal_stop.h"
#include "mover/file_names.h"
#include "mover/listing_load.h"
#include "mover/prompts.h"

namespace mover {
namespace {

constexpr console::Rect kFileListInterior = {2, 2, 79, 23};
constexpr int kFileItemWidth = 80;
// The list shows 22 entries at a time; from 24 on it is drawn without its
// border.
constexpr std::uint32_t kMostEntriesWithBorder = 23;
// Two arrows and one bar cell.
constexpr std::uint32_t kFewestEntriesWithScrollBar = 3;
constexpr const char* kFileListHeader =
    " Mark the file(s) you want to move with the space bar. Move up to 50 at "
    "once. ";
constexpr char kDrawSwitch = '\x01';

// The item count is taken when the list is built, so the listing must be loaded before this call.
// Both callbacks refer to state, which must outlive the list.
std::unique_ptr<console::ListWindow> BuildFileList(MoverState& state) {
  std::uint16_t status = console::kListStatusOk;
  auto list = console::NewMultiPizzaList(
      state.console, kFileListInterior, kFileItemWidth, state.EntryCount(),
      [&state](std::uint32_t item, console::ItemPurpose purpose) {
        return EntryItemText(state, item, purpose);
      },
      &status);
  if (list == nullptr || status != console::kListStatusOk) {
    state.console.WriteLine("Failed to Init MultiPizzaList,  Status = " +
                            std::to_string(status));
    dos::StopProgram(0);
  }
  if (state.EntryCount() > kMostEntriesWithBorder) {
    list->SetFrameChars(console::kNoFrame);
  }
  list->SetHeader(kFileListHeader);
  list->SetFirstByteRoutine(
      [&state](std::uint32_t item) { return EntryFirstByte(state, item); });
  if (state.EntryCount() >= kFewestEntriesWithScrollBar) {
    list->AddScrollBar(console::ScrollBarSettings{});
  }
  return list;
}

void ShowMarkingHint(console::Console& console) {
  console.ClearScreen();
  console.WriteLine("Use the space bar to mark the file(s) you want to move.");
  WaitForEnter(console);
}

// The question for a marked entry whose file is not in the source
// directory; true when the user wants its entry dropped.
bool AskUncatalog(MoverState& state) {
  console::Console& console = state.console;
  console.ClearScreen();
  console.Write(state.CurrentFileName);
  console.WriteLine(
      " was not found in the current directroy with its description.");
  console.Write(
      "Do you want to uncataloge it from the current Sffiles.BBS listing "
      "[N/y] ?");
  return AnsweredYes(console);
}

// The entry refers to its text without owning it, so marker must outlive the table, as the marker
// constants do.
void ReplaceEntry(MoverState& state, std::uint32_t item,
                  std::string_view marker, EntryState entry_state) {
  SourceEntry& entry = state.EntryTable[item - 1];
  entry.text = marker;
  entry.state = entry_state;
}

// A name that is not plain never reaches the disk: it is treated as a file that was not found, so
// the user is offered to drop its entry. An N leaves the entry listed and out of the batch.
void ProcessMarkedEntry(MoverState& state, std::uint32_t item,
                        std::string text) {
  state.CurrentFileName = std::string(bbsdata::EntryFileName(text));
  const std::string name = FileNameOf(state.CurrentFileName);
  dos::DosResult<dos::TextReader> probe =
      IsPlainFileName(name)
          ? state.disk.OpenTextForReading(state.SourcePath + name)
          : dos::DosResult<dos::TextReader>(dos::DosError::kFileNotFound);
  if (probe.error() == dos::DosError::kFileNotFound) {
    if (AskUncatalog(state)) {
      // The old text must be saved before ReplaceEntry, which overwrites it with the marker.
      state.entries_left.push_back(state.EntryTable[item - 1].text);
      ReplaceEntry(state, item, kUncatalogedMarker, EntryState::kUncataloged);
      state.move_log.Record(
          {state.SourcePath, {}, name, MoveHow::kUncataloged});
    }
    return;
  }
  // Any other answer, a refusal included, counts as found.
  if (probe.ok()) static_cast<void>(probe.value().Close());
  ReplaceEntry(state, item, kMovedMarker, EntryState::kMoved);
  // The item number goes along so that MoveFile can put the entry back in its old place if the
  // move fails: item 7 is overwritten at EntryTable[6] here and restored there.
  state.MoveBatch.push_back({std::move(text), item});
}

}  // namespace

// The cast to an unsigned byte keeps characters above 127 from turning negative where char is
// signed: byte 0xE9 gives 233, not -23.
int EntryFirstByte(const MoverState& state, std::uint32_t item) {
  if (item < 1 || item > state.EntryCount()) return console::kNoFirstByte;
  const std::string_view text = state.EntryTable[item - 1].text;
  return text.empty() ? console::kNoFirstByte
                      : static_cast<std::uint8_t>(text.front());
}

std::string EntryItemText(const MoverState& state, std::uint32_t item,
                          console::ItemPurpose purpose) {
  std::string text;
  if (item >= 1 && item <= state.EntryCount()) {
    text = state.EntryTable[item - 1].text.substr(0, bbsdata::kMaxLineLength);
  }
  // The switch byte takes up one place of the line, so a drawn text that already has the full
  // kMaxLineLength loses its last character.
  if (purpose == console::ItemPurpose::kDraw) {
    text.insert(text.begin(), kDrawSwitch);
    if (text.size() > bbsdata::kMaxLineLength) {
      text.resize(bbsdata::kMaxLineLength);
    }
  }
  return text;
}

void ProcessMarkedEntries(MoverState& state, const console::ListWindow& list) {
  for (std::uint32_t item = list.FirstMarked(); item != 0 && list.IsItem(item);
       item = list.NextMarked(item)) {
    // Only files put into the batch count towards the limit, not dropped entries. Marked entries
    // beyond it stay listed and unchanged.
    if (state.MoveBatch.size() == kMoveBatchCapacity) return;
    // A marker left by an earlier pass names no file.
    if (state.EntryTable[item - 1].state != EntryState::kListed) continue;
    std::string text = list.ItemText(item);
    if (text.size() > bbsdata::kMaxLineLength) {
      text.resize(bbsdata::kMaxLineLength);
    }
    ProcessMarkedEntry(state, item, std::move(text));
  }
}

void SelectSourceFiles(MoverState& state) {
  if (state.LoadListing) LoadSourceListing(state);
  std::unique_ptr<console::ListWindow> list = BuildFileList(state);
  // Emptied before the list runs, so leaving the list without a selection, or with nothing marked,
  // cannot leave files of an earlier pass in the batch.
  state.MoveBatch.clear();
  list->Run();
  if (list->EndCommand() == console::kSelectCommand) {
    if (list->MarkCount() == 0) {
      ShowMarkingHint(state.console);
    } else {
      ProcessMarkedEntries(state, *list);
    }
  }
}

}  // namespace mover
