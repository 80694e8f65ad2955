#include "mover/batch_move.h"

#include <string>
#include <string_view>

#include "bbsdata/listing.h"
#include "dos/fatal_stop.h"
#include "mover/area_selection.h"
#include "mover/file_copy.h"
#include "mover/file_names.h"
#include "mover/prompts.h"

namespace mover {
namespace {

constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;

std::string TargetPath(const MoverState& state) {
  return std::string(state.AreaPathOf(state.ChosenArea));
}

// Two paths name one directory when the disk says so, however they are
// spelt.
bool IsSourceDirectory(MoverState& state, std::string_view target_path) {
  const dos::DosResult<dos::FileIdentity> source =
      state.disk.Identify(state.SourcePath + ".");
  const dos::DosResult<dos::FileIdentity> target =
      state.disk.Identify(std::string(target_path) + ".");
  return source.ok() && target.ok() && source.value() == target.value();
}

bool IsRefusedTarget(MoverState& state) {
  const std::string_view name = state.AreaNameOf(state.ChosenArea);
  if (!name.empty() && name.front() == kSourceMarkerByte) return true;
  return IsSourceDirectory(state, TargetPath(state));
}

void ShowRefusal(console::Console& console) {
  console.SetTextColor(kYellow);
  console.WriteLine(
      "     You cannot select the directory you came from as the target "
      "directory.");
  console.SetTextColor(kWhite);
  console.EndLine();
  console.WriteLine(" Press enter to continue.");
  WaitForEnter(console);
}

void ChooseTargetArea(MoverState& state) {
  for (;;) {
    ChooseArea(state);
    if (!IsRefusedTarget(state)) return;
    ShowRefusal(state.console);
  }
}

[[noreturn]] void StopForMissingTargetListing(MoverState& state) {
  state.console.Write("Error !  " + TargetPath(state) +
                      "SFFILES.BBS was not found.\a");
  state.console.EndLine();
  dos::StopProgram(0);
}

// The file stays in the source directory: its entry goes back to its old
// place, and the user learns which file and why.
void ReportFileNotMoved(MoverState& state, const BatchLine& line,
                        dos::DosError error) {
  EntrySlot& slot = state.EntryTable[line.entry_number - 1];
  slot.text = state.entry_texts.Store(line.text);
  slot.state = EntryState::kListed;
  console::Console& console = state.console;
  console.ClearScreen();
  console.WriteLine(FileNameOf(state.CurrentFileName) +
                    " could not be moved, DOS error " +
                    std::to_string(dos::DosErrorNumber(error)) + ".");
  console.EndLine();
  console.WriteLine(" Press enter to continue.");
  WaitForEnter(console);
}

bool UserOverwrites(MoverState& state) {
  state.console.ClearScreen();
  state.console.Write(state.CurrentFileName +
                      " was found in the target directory.  Overwrite it "
                      "[N/y] ?");
  return AnsweredYes(state.console);
}

// An existing target file is replaced only after a Y; true when the file
// then arrived.
bool OverwriteExistingFile(MoverState& state, const BatchLine& line) {
  if (UserOverwrites(state)) {
    CopyFileThenDelete(state, dos::PlaceMode::kReplace);
    return true;
  }
  // The " Moved" in its old place stays; the line comes back after all
  // other entries.
  state.EntryTable.push_back(
      {state.entry_texts.Store(line.text), EntryState::kListed});
  return false;
}

// True when the file is now in the target directory. A rename never
// replaces a file, so it is tried first: a file that is not in the target
// yet then costs the disk one lookup in the target directory, not two.
bool MoveFile(MoverState& state, const BatchLine& line) {
  const std::string name = FileNameOf(state.CurrentFileName);
  const std::string target_file = TargetPath(state) + name;
  const dos::DosError renamed =
      state.disk.Rename(state.SourcePath + name, target_file);
  if (renamed == dos::DosError::kOk) return true;

  dos::DosResult<dos::TextReader> existing =
      state.disk.OpenTextForReading(target_file);
  if (existing.ok()) {
    const bool arrived = OverwriteExistingFile(state, line);
    dos::CheckIo(existing.value().Close());
    return arrived;
  }
  if (renamed == dos::DosError::kNotSameDevice) {
    CopyFileThenDelete(state, dos::PlaceMode::kNoReplace);
    return true;
  }
  ReportFileNotMoved(state, line, renamed);
  return false;
}

// Each file is moved before its line is appended, so the target listing
// never claims a file that did not arrive. When the line cannot be
// appended, the file goes back where the source listing, which a stop
// leaves as it was, still lists it (a rename back; a copy stays).
void MoveBatchLine(MoverState& state, bbsdata::ListingAppender& listing,
                   const BatchLine& line) {
  state.CurrentFileName = std::string(bbsdata::EntryFileName(line.text));
  if (!MoveFile(state, line)) return;
  if (const dos::DosError appended = listing.AppendLine(line.text);
      appended != dos::DosError::kOk) {
    const std::string name = FileNameOf(state.CurrentFileName);
    static_cast<void>(
        state.disk.Rename(TargetPath(state) + name, state.SourcePath + name));
    dos::FatalIoStop(appended);
  }
}

}  // namespace

void MoveBatchToTarget(MoverState& state) {
  ChooseTargetArea(state);
  dos::DosResult<bbsdata::ListingAppender> listing =
      bbsdata::AppendListingLines(
          state.disk, TargetPath(state) + std::string(bbsdata::kListingName));
  if (!listing.ok()) StopForMissingTargetListing(state);
  for (const BatchLine& line : state.MoveBatch) {
    MoveBatchLine(state, listing.value(), line);
  }
  dos::CheckIo(listing.value().Close());
}

}  // namespace mover
