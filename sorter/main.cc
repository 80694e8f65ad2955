// Ordalyn, the listing sorter: started in the BBS main directory, it sorts
// the SFFILES.BBS of every active file area and asks nothing.
#include "console/console.h"
#include "console/console_stop_output.h"
#include "console/huge_page_memory.h"
#include "console/stream_backend.h"
#include "dos/ctrl_break.h"
#include "dos/dos_disk.h"
#include "dos/fatal_stop.h"
#include "sorter/sort_all_areas.h"

namespace {

constexpr std::uint8_t kBrightWhiteOnBlack = 15;

}  // namespace

int main() {
  dos::InstallCtrlBreakHandlers();
  console::StreamBackend backend;
  console::Console console(backend);
  console::ConsoleStopOutput stop_output(console);
  dos::SetStopOutput(&stop_output);

  console.ClearScreen();
  console.SetAttribute(kBrightWhiteOnBlack);
  dos::DosDisk disk = dos::DosDisk::FromEnvironment();
  console::HugePageMemory listing_memory;
  sorter::SortAllAreas(disk, console, &listing_memory);

  dos::SetStopOutput(nullptr);
  return 0;
}
