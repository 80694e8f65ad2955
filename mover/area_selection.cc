/*
 * Lets the user pick an area from a list over AreaTable and records the pick in the shared
 * MoverState. ChooseArea runs the steps in order: it rebuilds the table when asked, builds the
 * list over it, runs the list, and then updates the state. The list gets its texts through a
 * callback to AreaItemText. An area file that is not opened, or a list that cannot be built, ends
 * the program.
 */
#include "mover/area_selection.h"

#include <memory>
#include <string>

#include "bbsdata/area_record.h"
#include "console/lists/list_window.h"
#include "console/lists/pick_list.h"
#include "dos/fatal_stop.h"

namespace mover {
namespace {

constexpr console::Rect kAreaListInterior = {10, 2, 70, 23};
constexpr int kAreaItemWidth = 78;
constexpr const char* kAreaListHeader =
    " Highlight the area of your choice and press enter. ";

[[noreturn]] void StopForMissingAreaFile(console::Console& console) {
  console.ClearScreen();
  console.GoTo(5, 12);
  console.WriteLine(
      " Error !  Sffarea.Dat not found !  Are you in the main Sf directory ?");
  console.GoTo(1, 23);
  dos::StopProgram(0, dos::DosError::kFileNotFound);
}

// Clearing first means that a rebuild also drops a source marker set by an earlier pick, since the
// names come afresh from the file.
void RebuildAreaTable(MoverState& state) {
  state.AreaTable.clear();
  const bbsdata::AreaFileStatus status = dos::CheckIo(bbsdata::ReadAreaRecords(
      state.disk, [&state](const bbsdata::AreaRecord& record) {
        state.AreaTable.push_back({record.AreaName, bbsdata::NormaliseAreaPath(
                                                        record.AreaDirectory)});
      }));
  if (status == bbsdata::AreaFileStatus::kNotOpened) {
    StopForMissingAreaFile(state.console);
  }
}

// The item callback keeps a reference to state, so state must outlive the list.
std::unique_ptr<console::ListWindow> BuildAreaList(MoverState& state) {
  std::uint16_t status = console::kListStatusOk;
  auto list = console::NewPickList(
      state.console, kAreaListInterior, kAreaItemWidth, state.AreaCount(),
      [&state](std::uint32_t item, console::ItemPurpose) {
        return AreaItemText(state, item);
      },
      &status);
  if (list == nullptr || status != console::kListStatusOk) {
    state.console.WriteLine("Failed to Init PickList,  Status = " +
                            std::to_string(status));
    dos::StopProgram(0);
  }
  return list;
}

}  // namespace

std::string AreaItemText(const MoverState& state, std::uint32_t item) {
  return std::string(state.AreaNameOf(item));
}

void ChooseArea(MoverState& state) {
  if (state.ReloadAreaTable) RebuildAreaTable(state);
  state.console.ClearScreen();

  std::unique_ptr<console::ListWindow> list = BuildAreaList(state);
  list->SetHeader(kAreaListHeader);
  list->Run();
  const bool chosen = list->EndCommand() == console::kSelectCommand;
  if (chosen) state.ChosenArea = list->Choice();
  list.reset();

  if (state.ChoosingSource) {
    if (chosen && state.IsArea(state.ChosenArea)) {
      // Choices count from 1, so area 3 is AreaTable[2]. Only the name is overwritten; the entry
      // keeps its directory.
      state.AreaTable[state.ChosenArea - 1].name = std::string(kSourceMarker);
    }
    state.SourcePath = std::string(state.AreaPathOf(state.ChosenArea));
    state.ChoosingSource = false;
  }
}

}  // namespace mover
