// Travik, the file mover: started in the BBS main directory, on a terminal.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "cli/options.h"
#include "cli/program_help.h"
#include "cli/run_option.h"
#include "cli/start_hint.h"
#include "cli/stop_notes.h"
#include "console/console.h"
#include "console/console_stop_output.h"
#include "console/terminal/terminal_backend.h"
#include "console/terminal/terminal_capabilities.h"
#include "dos/ctrl_break.h"
#include "dos/dos_disk.h"
#include "dos/fatal_stop.h"
#include "dos/process_start.h"
#include "mover/main_loop.h"
#include "mover/move_log_file.h"

namespace {

// The help text that RunOption gets; its name also goes into StartHint, so both speak of the same
// program. The exit statuses and log paths listed here have to agree with what main returns and
// what MoveLogPath builds.
constexpr cli::ProgramHelp kHelp{
    .name = "travik",
    .title = "Travik",
    .purpose =
        "Travik, the file mover of a Spitfire BBS: pick a file area, mark "
        "files\n"
        "of its listing, pick a target area; the files move and the listings\n"
        "follow. Start it without arguments in a terminal, in the BBS main\n"
        "directory (the one that holds SFFAREA.DAT).\n",
    .environment =
        "  ESCDELAY         milliseconds within which Escape is told from a\n"
        "                   key sequence (25)\n"
        "  TRAVIK_LOG       the move log; empty: no log (default\n"
        "                   $XDG_STATE_HOME/travik/moves.log, else\n"
        "                   ~/.local/state/travik/moves.log)\n",
    .exit_status =
        "  0    the run ended, or stopped with a message of its own;\n"
        "       --check found nothing wrong\n"
        "  1    \"+ Disk write error\" during a copy; --check found something\n"
        "       wrong\n"
        "  2    an argument that is not understood; a DOS_DRIVES_FROM config\n"
        "       that cannot be read; no terminal\n",
};

}  // namespace

// Each check that can refuse the run comes before the mover starts, and writes plainly to stderr
// because no stop output is set yet. The objects built here are passed on by reference and have to
// outlive the run.
int main(int argc, char** argv) {
  // Before any file is opened, options included.
  dos::CheckIo(dos::PrepareProcess());
  // Options are handled before the terminal checks, so main lets --check run with its output sent
  // to a pipe or file.
  const cli::Invocation invocation = cli::ParseCommandLine(argc, argv);
  if (invocation.action != cli::Action::kRun) {
    return cli::RunOption(invocation, kHelp);
  }
  // Both ends are needed, so redirecting just one of them already ends with 2.
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("Travik needs a terminal: start it in a terminal window.\n",
               stderr);
    return 2;
  }
  if (!console::TerminalAddressesCursor(std::getenv("TERM"), STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "Travik needs a terminal that can move its cursor; TERM=%s "
                 "cannot. Start it in a terminal window, or set TERM to the "
                 "terminal's own type.\n",
                 std::getenv("TERM"));
    return 2;
  }
  dos::InstallCtrlBreakHandlers();
  dos::DosDisk disk = dos::DosDisk::FromEnvironment();
  console::TerminalBackend backend;
  // The constructor reports failure through start_error, so this has to be asked before a Console
  // is built on the backend.
  if (backend.start_error() != dos::DosError::kOk) {
    std::fputs(
        "Travik cannot set the terminal's modes (no echo, keys as typed); "
        "the terminal keeps its own.\n",
        stderr);
    return 2;
  }
  console::Console console(backend);
  mover::MoveLogFile move_log(mover::MoveLogPath(std::getenv));
  console::ConsoleStopOutput screen_stop(console);
  // The callbacks capture disk and move_log by reference, so both are declared earlier. The second
  // one records the interrupted file before it asks for the warning; that way a failure of this
  // last write is still reported.
  cli::StopNotes stop_output(screen_stop, {[&disk](dos::DosError cause) {
                                             return cli::StartHint(kHelp.name,
                                                                   disk, cause);
                                           },
                                           [&move_log](dos::DosError cause) {
                                             move_log.RecordStop(cause);
                                             return move_log.Warning();
                                           }});
  // Stops from here on can show their notes on the console. The pointer is to a local of main,
  // which holds because RunMover ends by stopping the program and does not return.
  dos::SetStopOutput(&stop_output);
  try {
    mover::RunMover(disk, console, move_log);
  } catch (const std::bad_alloc&) {
    // Memory that runs short where no message of the mover's own applies.
    dos::FatalIoStop(dos::DosError::kNotEnoughMemory);
  }
}
