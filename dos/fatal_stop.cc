/*
 * Ends the process after a fatal error, with the text, the terminal and the closing note handled
 * in that order. Each step goes to the installed hook if there is one. The exit is std::_Exit,
 * which runs no destructors or atexit handlers, so whatever must happen before the end has to
 * happen in these steps.
 */
#include "dos/fatal_stop.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dos/host_call.h"

namespace dos {
namespace {

// The installed hook; the stop itself owns nothing else.
StopOutput* stop_output = nullptr;

void WriteToStandardOutput(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = RetryOnInterrupt(
        [&] { return ::write(STDOUT_FILENO, text.data(), text.size()); });
    // Nothing is left to report a failure to: the program is ending.
    if (written <= 0) return;
    // A pipe or terminal may take only part of the text; the loop goes on with the rest.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// FNV-1a, folded to 16 bits: stable across runs and builds of one source.
std::uint16_t Hash16(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    // Without the cast, a signed char above 127 would be sign-extended and change the upper bits
    // too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  // Both halves count: 0x12345678 folds to 0x1234 ^ 0x5678 = 0x444C.
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Only the pointer is kept: the hook must outlive its installation.
void SetStopOutput(StopOutput* output) { stop_output = output; }

void WriteStopText(std::string_view cp437_text) {
  if (stop_output != nullptr) {
    stop_output->WriteStopText(cp437_text);
  } else {
    WriteToStandardOutput(cp437_text);
  }
}

void DropPendingKeys() {
  if (stop_output != nullptr) stop_output->DropPendingKeys();
}

void RestoreTerminal() {
  if (stop_output != nullptr) stop_output->RestoreTerminal();
}

void NoteAfterRestore(DosError cause) {
  if (stop_output != nullptr) stop_output->NoteAfterRestore(cause);
}

StopPlace StopPlaceOf(const std::source_location& where) {
  return StopPlace{Hash16(BaseName(where.file_name())),
                   static_cast<std::uint16_t>(where.line() & 0xFFFFu)};
}

std::string RuntimeErrorText(DosError error, StopPlace place) {
  char text[48];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.",
                DosErrorNumber(error) % 1000, place.segment, place.offset);
  return text;
}

void FatalIoStop(DosError error, std::source_location where) {
  WriteStopText(RuntimeErrorText(error, StopPlaceOf(where)) + "\r\n");
  RestoreTerminal();
  NoteAfterRestore(error);
  std::_Exit(DosErrorNumber(error));
}

void StopProgram(int exit_code, DosError cause) {
  RestoreTerminal();
  NoteAfterRestore(cause);
  std::_Exit(exit_code);
}

}  // namespace dos
