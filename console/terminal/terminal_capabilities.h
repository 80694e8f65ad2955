// What the terminal needs to be sent to draw the DOS screen: cursor moves,
// the sixteen DOS colours, the bell. Read from terminfo for the terminal's
// TERM; an ANSI terminal is assumed when terminfo does not know it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

// Every text here is as tputs sends it: padding that the terminal's entry
// asks for ("$<5>") is done as the entry says (pad characters, or nothing on
// a terminal with flow control), never sent as text.
struct TerminalCapabilities {
  // terminfo's cup, in its own parameter language, without its padding;
  // the padding follows every move (it does not depend on where to).
  std::string cup_format;
  std::string cup_padding;
  std::string clear_text;
  std::string reset_text;  // sgr0: plain text in the default colours
  std::string bold_text;
  std::string bell_text;
  std::string show_cursor_text;
  // Foregrounds by DOS colour: on terminals with 16 colours or more the
  // bright colours themselves; on terminals with 8, colour 0-7 and bold.
  std::array<std::string, 16> foreground;
  std::array<std::string, 8> background;
  bool bright_by_bold = false;
  // Writing the last column of the last row scrolls the screen (auto
  // margins without the xterm delay), so that cell is left out there.
  bool last_cell_scrolls = false;

  std::string MoveTo(int column, int row) const;  // from 1, 1
  // The whole attribute, from plain text on: reset, bold if needed, colours.
  std::string Attribute(std::uint8_t attribute) const;
};

// Sets up terminfo for `term` on the output descriptor; falls back to ANSI.
TerminalCapabilities LoadTerminalCapabilities(const char* term, int output_fd);
// False for a terminal that terminfo knows and that cannot move its cursor
// (TERM=dumb): the DOS screen cannot be drawn there. A terminal terminfo
// does not know is taken for an ANSI one.
bool TerminalAddressesCursor(const char* term, int output_fd);
// The capabilities of an ANSI terminal with `colours` colours (8 or 16).
TerminalCapabilities AnsiTerminalCapabilities(int colours);

}  // namespace console
