// The text console the programs write to and read keys from: the DOS screen
// model with the console operations of the programs' design. Every output
// and key read first acts on a pending Ctrl-Break, and every failure is a
// fatal I/O stop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console_backend.h"
#include "console/screen.h"

namespace console {

class Console {
 public:
  explicit Console(ConsoleBackend& backend);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  ConsoleBackend& backend() { return backend_; }

  void ClearScreen();
  void GoTo(int column, int row);
  void SetTextColor(std::uint8_t foreground);
  void SetAttribute(std::uint8_t attribute);
  void Write(std::string_view cp437_text);
  void WriteLine(std::string_view cp437_text);  // text, then EndLine
  void EndLine();

  // One key without echo: a DOS code byte (0, then the scan code, for keys
  // without a character).
  std::uint8_t ReadKey();
  // An input line with echo; Backspace edits, Enter ends.
  std::string ReadLine();
  void ErrorTone();

  // Shows the model now (the list kit draws cells directly, then presents).
  void Present();

  // The stop's own message: written and shown without acting on Ctrl-Break
  // and without stopping on a failed write, since the program is already
  // ending.
  void WriteStopText(std::string_view cp437_text);

 private:
  void Show();

  Screen screen_;
  ConsoleBackend& backend_;
};

std::uint8_t UpCase(std::uint8_t character);

}  // namespace console
