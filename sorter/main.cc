// Ordalyn, the listing sorter: started in the BBS main directory, it sorts
// the SFFILES.BBS of every active file area and asks nothing.

#include "cli/options.h"
#include "cli/program_help.h"
#include "cli/run_option.h"
#include "cli/start_hint.h"
#include "cli/stop_notes.h"
#include "console/console.h"
#include "console/console_stop_output.h"
#include "console/stream_backend.h"
#include "dos/ctrl_break.h"
#include "dos/dos_disk.h"
#include "dos/fatal_stop.h"
#include "dos/process_start.h"
#include "sorter/sort_all_areas.h"

namespace {

constexpr std::uint8_t kBrightWhiteOnBlack = 15;

constexpr cli::ProgramHelp kHelp{
    .name = "ordalyn",
    .title = "Ordalyn",
    .purpose =
        "Ordalyn, the listing sorter of a Spitfire BBS: for every active file\n"
        "area it rewrites the area's SFFILES.BBS with its header lines first "
        "and\n"
        "its entries in order. Start it without arguments in the BBS main\n"
        "directory (the one that holds SFFAREA.DAT); it asks nothing and "
        "needs\n"
        "no terminal.\n",
    .environment = "",
    .exit_status =
        "  0    the run ended, or stopped with a message of its own;\n"
        "       --check found nothing wrong\n"
        "  1    --check found something wrong\n"
        "  2    an argument that is not understood; a DOS_DRIVES_FROM config\n"
        "       that cannot be read\n",
};

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened, options included.
  dos::CheckIo(dos::PrepareProcess());
  const cli::Invocation invocation = cli::ParseCommandLine(argc, argv);
  if (invocation.action != cli::Action::kRun) {
    return cli::RunOption(invocation, kHelp);
  }
  dos::InstallCtrlBreakHandlers();
  console::StreamBackend backend;
  console::Console console(backend);
  dos::DosDisk disk = dos::DosDisk::FromEnvironment();
  console::ConsoleStopOutput screen_stop(console);
  cli::StopNotes stop_output(screen_stop, {[&disk](dos::DosError cause) {
                               return cli::StartHint(kHelp.name, disk, cause);
                             }});
  dos::SetStopOutput(&stop_output);

  console.ClearScreen();
  console.SetAttribute(kBrightWhiteOnBlack);
  // The listing's memory comes from the ordinary heap: huge pages made the
  // first touch of the table slower on the machines measured, not faster.
  sorter::SortAllAreas(disk, console);

  dos::SetStopOutput(nullptr);
  return 0;
}
