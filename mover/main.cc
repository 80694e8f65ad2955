// Travik, the file mover: started in the BBS main directory, on a terminal.
#include <unistd.h>

#include <cstdio>
#include <new>

#include "console/console.h"
#include "console/console_stop_output.h"
#include "console/terminal_backend.h"
#include "dos/ctrl_break.h"
#include "dos/dos_disk.h"
#include "dos/fatal_stop.h"
#include "mover/main_loop.h"

int main() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("Travik needs a terminal: start it in a terminal window.\n",
               stderr);
    return 2;
  }
  dos::InstallCtrlBreakHandlers();
  dos::DosDisk disk = dos::DosDisk::FromEnvironment();
  console::TerminalBackend backend;
  console::Console console(backend);
  console::ConsoleStopOutput stop_output(console);
  dos::SetStopOutput(&stop_output);
  try {
    mover::RunMover(disk, console);
  } catch (const std::bad_alloc&) {
    // Memory that runs short where no message of the mover's own applies.
    dos::FatalIoStop(dos::DosError::kNotEnoughMemory);
  }
}
