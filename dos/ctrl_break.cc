#include "dos/ctrl_break.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>

#include "dos/fatal_stop.h"

namespace dos {
namespace {

// Set by the signal handlers and by the key Ctrl-\; read before every console
// output and key read.
volatile std::sig_atomic_t ctrl_break_pending = 0;

void NoteCtrlBreakSignal(int) { ctrl_break_pending = 1; }

}  // namespace

void InstallCtrlBreakHandlers() {
  struct sigaction action {};
  action.sa_handler = NoteCtrlBreakSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a key read that waits must wake up and see the break.
  action.sa_flags = 0;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    sigaction(signal_number, &action, nullptr);
  }
}

void NoteCtrlBreak() { ctrl_break_pending = 1; }

bool CtrlBreakPending() { return ctrl_break_pending != 0; }

void StopForCtrlBreak() {
  DropPendingKeys();
  WriteStopText("^C\r\n");
  RestoreTerminal();
  NoteAfterRestore(DosError::kOk);
  std::_Exit(255);
}

}  // namespace dos
