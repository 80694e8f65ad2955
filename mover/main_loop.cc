/*
 * Runs a session as two nested loops over one MoverState: the outer picks a source area and has
 * its files marked, the inner moves batch after batch, and the source listing is written back once
 * the user is done there. The steps talk through the state: SelectSourceFiles fills MoveBatch,
 * MoveBatchToTarget works on it, and the inner loop empties it. Flags set before the first choice
 * and cleared after it tell the shared steps which phase they serve.
 */
#include "mover/main_loop.h"

#include <string>

#include "bbsdata/configuration.h"
#include "console/memory/memory_gauge.h"
#include "dos/fatal_stop.h"
#include "mover/area_selection.h"
#include "mover/batch_move.h"
#include "mover/file_marking.h"
#include "mover/mover_state.h"
#include "mover/prompts.h"
#include "mover/write_back.h"

namespace mover {
namespace {

constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;
constexpr const char* kSixteenBlanks = "                ";

// Also tests the start directory: a missing Spitfire file comes back as a status and ends the run
// here, before any area is chosen, while a read error is left to CheckIo.
void GreetUser(MoverState& state) {
  console::Console& console = state.console;
  console.GoTo(10, 10);
  console.Write(" Hello ");
  const bbsdata::GreetingResult greeting =
      dos::CheckIo(bbsdata::ReadGreetingName(state.disk));
  switch (greeting.status) {
    case bbsdata::GreetingStatus::kNodeFileMissing:
      console.Write(
          " SfNode.dat Error !  Are you in your Spitfire main directory ?\a");
      console.EndLine();
      // StopProgram does not return, so this case cannot run into the next.
      dos::StopProgram(0, dos::DosError::kFileNotFound);
    case bbsdata::GreetingStatus::kSystemFileMissing:
      console.Write(
          " SfSystem.dat Error !  Are you in your Spitfire main directory ?\a");
      console.EndLine();
      dos::StopProgram(0, dos::DosError::kFileNotFound);
    case bbsdata::GreetingStatus::kRead:
      break;
  }
  console.Write(greeting.GreetingName);
  console.EndLine();
}

void ShowStartUpScreen(MoverState& state) {
  console::Console& console = state.console;
  console.ClearScreen();
  GreetUser(state);
  console.GoTo(1, 17);
  console.WriteLine(
      " You probably don't need to read the docs to use this program.  Just "
      "keep in");
  console.WriteLine(
      " mind the escape key can be used to quit at any time,  and you MUST "
      "mark the");
  console.WriteLine(
      " file(s) you want to move with either the  +  key or the space bar.  "
      "When you");
  console.WriteLine(
      " are prompted with a question, the option in uppercase is the "
      "default. ");
  console.GoTo(28, 23);
  console.WriteLine("Press ENTER to begin...");
  WaitForEnter(console);
}

void StartNewArea(MoverState& state) {
  state.ReloadAreaTable = true;
  state.ChoosingSource = true;
  state.LoadListing = true;
  ChooseArea(state);
  // Measured before the listing is loaded, because StopForListingTooBig quotes it: 400000 bytes
  // read as 400k and 5000 lines of 80 characters.
  state.FreeMemoryAtLoad = console::FreeMemory();
  SelectSourceFiles(state);
  state.ReloadAreaTable = false;
  state.ChoosingSource = false;
  // Left set, it would make the next SelectSourceFiles reload the listing and lose which entries
  // have moved but are not yet written back.
  state.LoadListing = false;
  state.ReshowFileList = false;
}

bool UserKeepsWorkingInArea(console::Console& console) {
  console.ClearScreen();
  console.GoTo(1, 12);
  console.WriteLine(std::string(kSixteenBlanks) +
                    "Do you want to keep working in this area [Y/n] ?");
  return !AnsweredNo(console);
}

void WorkInArea(MoverState& state) {
  do {
    // False on the first pass, since StartNewArea has already had the files marked; later passes
    // show the list again. An empty batch skips the move.
    if (state.ReshowFileList) SelectSourceFiles(state);
    if (state.MoveBatchCount() > 0) MoveBatchToTarget(state);
    state.MoveBatch.clear();
    state.ReshowFileList = true;
  } while (UserKeepsWorkingInArea(state.console));
}

bool UserWantsNewArea(console::Console& console) {
  console.ClearScreen();
  console.SetTextColor(kYellow);
  console.GoTo(1, 14);
  console.WriteLine(std::string(kSixteenBlanks) +
                    "Do you want to work in a new area [N/y] ?");
  console.SetTextColor(kWhite);
  return AnsweredYes(console);
}

}  // namespace

void RunMover(dos::DosDisk& disk, console::Console& console,
              MoveLog& move_log) {
  MoverState state(disk, console, move_log);
  ShowStartUpScreen(state);
  do {
    StartNewArea(state);
    WorkInArea(state);
    console.ClearScreen();
    // Has to precede the next StartNewArea, whose load replaces the tables and entries_left.
    WriteBackSourceListing(state);
  } while (UserWantsNewArea(console));
  console.ClearScreen();
  dos::StopProgram(0);
}

}  // namespace mover
