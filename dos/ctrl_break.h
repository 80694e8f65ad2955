// Ctrl-Break: SIGINT, SIGTERM, SIGHUP, SIGQUIT and the key Ctrl-\ are noted at
// once and acted on at the next screen output or key read.
#pragma once

namespace dos {

// Installs the signal handlers that note Ctrl-Break. Call once at start.
void InstallCtrlBreakHandlers();

// Notes Ctrl-Break from outside a signal handler (the key Ctrl-\).
void NoteCtrlBreak();

bool CtrlBreakPending();

// Drops the keys waiting, writes "^C" and a line end, restores the terminal
// and exits with code 255.
[[noreturn]] void StopForCtrlBreak();

// The check that the console makes before every output and key read.
inline void ActOnCtrlBreak() {
  if (CtrlBreakPending()) StopForCtrlBreak();
}

}  // namespace dos
