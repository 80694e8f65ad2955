// The fatal I/O stop: "Runtime error NNN at SSSS:OOOO." and the error number
// as exit code. Every caller that cannot go on after a failed file or console
// operation hands the error here; nothing else in the programs prints it.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "dos/dos_error.h"

namespace dos {

// Where the program's stop messages go, and what must be undone before it
// exits. The console installs one so that the message stands on its screen
// and the terminal is left in its normal mode; without one, stop messages go
// to standard output.
class StopOutput {
 public:
  virtual ~StopOutput() = default;
  // Writes text at the cursor without checking for Ctrl-Break.
  virtual void WriteStopText(std::string_view cp437_text) = 0;
  // Discards keys typed ahead (Ctrl-Break drops them).
  virtual void DropPendingKeys() = 0;
  // Leaves the terminal usable: last screen visible, colours reset.
  virtual void RestoreTerminal() = 0;
  // Last, once the terminal is restored: what the program adds on standard
  // error. cause is the stop's DOS error: that of a fatal I/O stop, or the
  // one a program's stop message reports; kOk for an end without a fault.
  virtual void NoteAfterRestore(DosError cause) { static_cast<void>(cause); }
};

// The one process-wide hook of the stop; nullptr removes it.
void SetStopOutput(StopOutput* output);

// The installed hook's three services, or their plain forms without one: the
// text goes unbuffered to standard output, and there are no keys or terminal
// state to look after.
void WriteStopText(std::string_view cp437_text);
void DropPendingKeys();
void RestoreTerminal();
void NoteAfterRestore(DosError cause);

// SSSS:OOOO for a place in the code: the same in every run of the same build.
struct StopPlace {
  std::uint16_t segment;
  std::uint16_t offset;
};
StopPlace StopPlaceOf(const std::source_location& where);
// "Runtime error 005 at 1A2B:0042."
std::string RuntimeErrorText(DosError error, StopPlace place);

// Writes the runtime error and a line end, restores the terminal, and exits
// with the error number. Open files are neither flushed nor closed.
[[noreturn]] void FatalIoStop(
    DosError error,
    std::source_location where = std::source_location::current());

// Ends the program with a stop message of its own (the messages of the
// programs that end with exit code 0 or 1): restores the terminal, exits.
// cause: the failure the message reports (a file not found), if any.
[[noreturn]] void StopProgram(int exit_code, DosError cause = DosError::kOk);

// The automatic I/O check after an operation.
inline void CheckIo(DosError error, std::source_location where =
                                        std::source_location::current()) {
  if (error != DosError::kOk) FatalIoStop(error, where);
}

template <typename T>
T CheckIo(DosResult<T> result,
          std::source_location where = std::source_location::current()) {
  if (!result.ok()) FatalIoStop(result.error(), where);
  return std::move(result).value();
}

}  // namespace dos
