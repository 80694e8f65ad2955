// The console as a stream of text, for a program that only writes lines:
// no cell screen is drawn, the console's writes go out as they come. On a
// terminal they carry explicit colours and clear the screen; into a file or
// pipe they are plain UTF-8 lines ended by "\n", with no escape sequences.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_backend.h"
#include "console/screen.h"

namespace console {

class StreamBackend : public ConsoleBackend {
 public:
  explicit StreamBackend(int output_fd = STDOUT_FILENO,
                         int input_fd = STDIN_FILENO);
  ~StreamBackend() override;
  StreamBackend(const StreamBackend&) = delete;
  StreamBackend& operator=(const StreamBackend&) = delete;

  bool OnTerminal() const { return on_terminal_; }

  dos::DosError Present(Screen& screen) override;
  // One byte of standard input, as it comes (the terminal stays in its
  // normal mode); the end of the input reads as 100.
  dos::DosResult<std::uint8_t> ReadKeyCode() override;
  void DropPendingKeys() override;
  void Tone() override;
  void Restore() override;

  dos::DosError OnClear(std::uint8_t attribute) override;
  dos::DosError OnGoTo(int column, int row) override;
  dos::DosError OnText(std::string_view cp437_text,
                       std::uint8_t attribute) override;

 private:
  void AppendColours(std::uint8_t attribute, std::string& out);
  void AppendText(std::string_view cp437_text, std::string& out);

  int output_fd_;
  int input_fd_;
  bool on_terminal_;
  // On a terminal: the cursor's column, counted from 0, as DOS keeps it.
  int column_ = 0;
  // The attribute the terminal is set to; none before the first colours
  // and after a reset.
  std::optional<std::uint8_t> terminal_attribute_;
  // A failed tone, reported by the next Present.
  dos::DosError tone_error_ = dos::DosError::kOk;
};

}  // namespace console
