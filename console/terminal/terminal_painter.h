// Turns the screen model into what the terminal must be sent: only the cells
// that changed since the last paint, each glyph as UTF-8, colours always
// explicit. Knows what the terminal shows, so that it can also say how to
// leave it with the last screen still visible.
#pragma once

#include <optional>
#include <string>

#include "console/screen.h"
#include "console/terminal/terminal_capabilities.h"

namespace console {

class TerminalPainter {
 public:
  explicit TerminalPainter(TerminalCapabilities capabilities);

  const TerminalCapabilities& capabilities() const { return caps_; }

  // The bytes that bring the terminal to `screen`. After Forget (and at
  // first) the terminal is cleared and every cell drawn. fills_terminal: the
  // terminal is exactly 80 x 25.
  std::string Paint(const Screen& screen, bool fills_terminal);
  // What the terminal shows is unknown (resized, or showing a request).
  void Forget();

  // The one-line request shown while the terminal is too small.
  std::string SizeRequest(int terminal_columns);

  // Plain colours, a visible cursor, and the cursor on the line below the
  // last row the program wrote (the terminal scrolls when that is below its
  // last line): the last screen stays as it is.
  std::string LeaveText(int terminal_rows) const;

 private:
  void MoveCursor(int column, int row, std::string& out);

  TerminalCapabilities caps_;
  std::optional<Screen> shown_;
  std::optional<std::uint8_t> attribute_;
  // Where the terminal's cursor stands; 0 when not known.
  int cursor_column_ = 0;
  int cursor_row_ = 0;
};

// The lowest row that shows anything: a character other than a blank, or a
// background other than black; 0 for an empty screen.
int LowestWrittenRow(const Screen& screen);

}  // namespace console
