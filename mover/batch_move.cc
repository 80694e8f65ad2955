#include "mover/batch_move.h"

#include <string>
#include <string_view>

#include "bbsdata/listing.h"
#include "bbsdata/listing_files.h"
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
  dos::StopProgram(0, dos::DosError::kFileNotFound);
}

// What became of one batch file.
enum class MoveOutcome {
  kRenamed,   // moved by a rename
  kCopied,    // copied into the target directory, the source erased
  kReplaced,  // copied over an existing target file after a Y
  kDeclined,  // an existing target file was kept: the file stays
  kRefused,   // the listing or its scratch file: never moved (error 5)
  kFailed,    // the file stays in the source directory; error says why
};

struct MoveResult {
  MoveOutcome outcome;
  dos::DosError error = dos::DosError::kOk;
};

void ShowFileNotMoved(console::Console& console, std::string_view name,
                      dos::DosError error) {
  console.ClearScreen();
  console.WriteLine(std::string(name) + " could not be moved, DOS error " +
                    std::to_string(dos::DosErrorNumber(error)) + ".");
  console.EndLine();
  console.WriteLine(" Press enter to continue.");
  WaitForEnter(console);
}

bool AskOverwrite(console::Console& console,
                  std::string_view current_file_name) {
  console.ClearScreen();
  console.Write(std::string(current_file_name) +
                " was found in the target directory.  Overwrite it "
                "[N/y] ?");
  return AnsweredYes(console);
}

// The line goes to the target listing once the file is there. When it
// cannot be appended, the file goes back where the source listing, which a
// stop leaves as it was, still lists it.
void ListRenamedFile(dos::DosDisk& disk, const MovePaths& paths,
                     const TargetLine& line) {
  const dos::DosError appended = line.listing.AppendLine(line.text);
  if (appended == dos::DosError::kOk) return;
  static_cast<void>(disk.Rename(paths.target, paths.source));
  dos::FatalIoStop(appended);
}

// Whether the target directory holds the file already. The test file is
// closed before anything is moved, so its close can strand nothing.
bool ExistsInTarget(dos::DosDisk& disk, const MovePaths& paths) {
  dos::DosResult<dos::TextReader> existing =
      disk.OpenTextForReading(paths.target);
  if (!existing.ok()) return false;
  dos::CheckIo(existing.value().Close());
  return true;
}

// A rename never replaces a file, so it is tried first: a file that is not
// in the target yet then costs the disk one lookup in the target directory,
// not two.
// Each file is in place before its line is appended, so the target listing
// never claims a file that did not arrive.
MoveResult MoveFileTo(dos::DosDisk& disk, console::Console& console,
                      const MovePaths& paths,
                      std::string_view current_file_name,
                      const TargetLine& line) {
  const dos::DosError renamed = disk.Rename(paths.source, paths.target);
  if (renamed == dos::DosError::kOk) {
    ListRenamedFile(disk, paths, line);
    return {MoveOutcome::kRenamed};
  }
  if (ExistsInTarget(disk, paths)) {
    // An existing target file is replaced only after a Y.
    if (!AskOverwrite(console, current_file_name)) {
      return {MoveOutcome::kDeclined};
    }
    if (const dos::DosError copied = CopyFileThenDelete(
            disk, console, paths, dos::PlaceMode::kReplace, line);
        copied != dos::DosError::kOk) {
      return {MoveOutcome::kFailed, copied};
    }
    return {MoveOutcome::kReplaced};
  }
  if (renamed == dos::DosError::kNotSameDevice) {
    // Nothing stands aside for a new file, so nothing is in the way.
    dos::CheckIo(CopyFileThenDelete(disk, console, paths,
                                    dos::PlaceMode::kNoReplace, line));
    return {MoveOutcome::kCopied};
  }
  return {MoveOutcome::kFailed, renamed};
}

// The log's word for an outcome: the user's N keeps the file ("refused"),
// and a file the mover refuses to move is one it failed to move.
MoveHow HowOf(MoveOutcome outcome) {
  switch (outcome) {
    case MoveOutcome::kRenamed:
      return MoveHow::kRenamed;
    case MoveOutcome::kCopied:
      return MoveHow::kCopied;
    case MoveOutcome::kReplaced:
      return MoveHow::kReplaced;
    case MoveOutcome::kDeclined:
      return MoveHow::kRefused;
    case MoveOutcome::kRefused:
    case MoveOutcome::kFailed:
      break;
  }
  return MoveHow::kFailed;
}

MovePaths PathsOf(const MoverState& state) {
  const std::string name = FileNameOf(state.CurrentFileName);
  return {state.SourcePath + name, TargetPath(state) + name};
}

// Moves one batch file and lists it in the target listing. A file that
// stays in the source gets its entry back: in its old place when it could
// not be moved (and the user learns which file and why), after all other
// entries when the user kept the existing target file (the " Moved" in its
// old place stays).
void MoveFile(MoverState& state, bbsdata::ListingAppender& listing,
              const BatchLine& line) {
  state.CurrentFileName = std::string(bbsdata::EntryFileName(line.text));
  state.move_log.BeginFile(
      {state.SourcePath, TargetPath(state), FileNameOf(state.CurrentFileName)});
  const MoveResult result =
      bbsdata::IsListingFile(FileNameOf(state.CurrentFileName))
          ? MoveResult{MoveOutcome::kRefused, dos::DosError::kAccessDenied}
          : MoveFileTo(state.disk, state.console, PathsOf(state),
                       state.CurrentFileName, TargetLine{listing, line.text});
  switch (result.outcome) {
    case MoveOutcome::kRenamed:
    case MoveOutcome::kCopied:
    case MoveOutcome::kReplaced:
      state.entries_left.push_back(state.entry_texts.Store(line.text));
      break;
    case MoveOutcome::kDeclined:
      state.EntryTable.push_back(
          {state.entry_texts.Store(line.text), EntryState::kListed});
      break;
    case MoveOutcome::kRefused:
    case MoveOutcome::kFailed:
      state.EntryTable[line.entry_number - 1] = {
          state.entry_texts.Store(line.text), EntryState::kListed};
      ShowFileNotMoved(state.console, FileNameOf(state.CurrentFileName),
                       result.error);
      break;
  }
  state.move_log.Record({state.SourcePath, TargetPath(state),
                         FileNameOf(state.CurrentFileName),
                         HowOf(result.outcome), result.error});
}

}  // namespace

void MoveBatchToTarget(MoverState& state) {
  ChooseTargetArea(state);
  dos::DosResult<bbsdata::ListingAppender> listing =
      bbsdata::AppendListingLines(
          state.disk, TargetPath(state) + std::string(bbsdata::kListingName));
  if (!listing.ok()) {
    if (dos::IsNotThere(listing.error())) StopForMissingTargetListing(state);
    dos::FatalIoStop(listing.error());
  }
  for (const BatchLine& line : state.MoveBatch) {
    MoveFile(state, listing.value(), line);
  }
  dos::CheckIo(listing.value().Close());
}

}  // namespace mover
