// The terminal's modes, read and set so that a signal that cuts a call
// short never leaves the terminal in a mode nobody asked for.
#pragma once

#include <termios.h>

#include "dos/dos_error.h"

namespace console {

// tcgetattr, made again when a signal interrupts it.
dos::DosResult<termios> ReadTerminalModes(int fd);

// tcsetattr (after the output drains), made again when a signal interrupts
// it, then checked: tcsetattr answers success when it could make only some
// of the changes, so the modes are read back and compared.
dos::DosError SetTerminalModes(int fd, const termios& modes);

// The same for a signal handler: only async-signal-safe calls, no check.
void SetTerminalModesNow(int fd, const termios& modes);

}  // namespace console
