// The signals the terminal backend answers itself: a crash gives the
// terminal back before the program dies, and a resize is noted for the next
// draw or key wait. (Ctrl-Break and the terminating signals belong to dos/.)
#pragma once

#include <termios.h>

#include <string_view>

namespace console {

// From now on a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// restores `modes` on input_fd (when given) and writes the leave text to
// output_fd, then dies of the signal as it would have.
void ArmCrashRescue(int input_fd, int output_fd, const termios* modes);
// What a crash writes to leave the terminal: kept current after each draw.
void SetCrashLeaveText(std::string_view text);
void DisarmCrashRescue();

// SIGWINCH is noted; interrupts a wait for keys.
void InstallResizeHandler();
// Whether the terminal was resized since the last call.
bool TakeResize();

}  // namespace console
