// The console on a real terminal: draws the screen model with the code page
// 437 glyphs in Unicode and explicit DOS colours, reads raw key bytes and
// decodes them into DOS key codes, and gives the terminal back on every way
// out with the last screen still on it.
#pragma once

#include <termios.h>

#include <cstdint>
#include <deque>
#include <string>

#include "console/console_backend.h"
#include "console/screen.h"
#include "console/terminal/terminal_painter.h"
#include "dos/dos_error.h"

namespace console {

class TerminalBackend : public ConsoleBackend {
 public:
  // The terminal on standard input and standard output.
  TerminalBackend();
  TerminalBackend(int input_fd, int output_fd);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Waits while the terminal is smaller than 80 x 25 (showing a request to
  // enlarge it), unless Ctrl-Break is noted.
  dos::DosError Present(Screen& screen) override;
  dos::DosResult<std::uint8_t> ReadKeyCode() override;
  void DropPendingKeys() override;
  void Tone() override;
  void Restore() override;

  // Not kOk when the terminal could not be put into the key modes (no echo,
  // keys as typed); the terminal then keeps its old modes, and the program
  // is to end with a message instead of running on a terminal that would
  // not answer its keys.
  dos::DosError start_error() const { return start_error_; }

 private:
  enum class Wake {
    kInput,
    kEscapeDelayPassed,
    kResized,
    kInterrupted,
    kFailed
  };

  void EnterKeyModes();
  bool LargeEnough() const;
  void UpdateSize();
  dos::DosError Draw(const Screen& screen);
  dos::DosError Redraw();
  dos::DosError WaitUntilLargeEnough();
  Wake WaitForInput(int timeout_ms);
  dos::DosError ReadInput();
  // The keys of the bytes read so far; false when they wait for more.
  bool DecodePending(bool more_may_come);

  int input_fd_;
  int output_fd_;
  bool has_modes_ = false;
  dos::DosError start_error_ = dos::DosError::kOk;
  termios saved_modes_{};
  TerminalPainter painter_;
  Screen last_screen_;
  bool drawn_ = false;
  int columns_ = Screen::kColumns;
  int rows_ = Screen::kRows;
  int pending_bells_ = 0;
  int escape_delay_ms_;
  std::string pending_bytes_;
  std::deque<std::uint8_t> codes_;
  bool restored_ = false;
};

}  // namespace console
