// A program that stops the way the real programs do, for the tests that need
// a process of its own: "fatal" and "other-fatal" end with a fatal I/O stop
// at two places; "break" waits for a key until Ctrl-Break arrives; "lookup
// PATH" looks up a DOS path on the drives of the environment and ends with
// the DOS error code of the lookup (0 when the entry is found).
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/ctrl_break.h"
#include "dos/dos_disk.h"
#include "dos/fatal_stop.h"

namespace {

[[noreturn]] void WaitForKeys() {
  dos::InstallCtrlBreakHandlers();
  const char ready[] = "ready\n";
  if (::write(STDOUT_FILENO, ready, sizeof ready - 1) < 0) dos::StopProgram(3);
  // Only a read that the signal interrupts comes back before the input ends:
  // a handler that restarted the read would end this program with 0.
  for (;;) {
    dos::ActOnCtrlBreak();
    char key;
    const ssize_t count = ::read(STDIN_FILENO, &key, 1);
    if (count == 0) dos::StopProgram(0);
    if (count < 0 && errno != EINTR) dos::StopProgram(4);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "lookup") == 0) {
    dos::DosDisk disk = dos::DosDisk::FromEnvironment();
    return dos::DosErrorNumber(disk.Identify(argv[2]).error());
  }
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "fatal") == 0) {
    dos::CheckIo(dos::DosError::kAccessDenied);
  }
  if (std::strcmp(argv[1], "other-fatal") == 0) {
    dos::CheckIo(dos::DosError::kAccessDenied);
  }
  if (std::strcmp(argv[1], "break") == 0) WaitForKeys();
  return 2;
}
