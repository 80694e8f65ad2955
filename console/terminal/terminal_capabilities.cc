/*
 * Builds the table of strings that draw the DOS screen, from terminfo or from built-in ANSI
 * sequences when setupterm fails. Loading looks up each capability, substitutes a fallback for an
 * absent one and runs the text through tputs, so the finished table holds plain strings that
 * outlive the terminfo entry. Colours are expanded in advance for each DOS colour, while cursor
 * moves keep their format and are evaluated per call. Lookups and padding act on curses' global
 * current terminal, so they come between setupterm and del_curterm.
 */
#include "console/terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

#include <utility>

#include "console/ansi_colours.h"

namespace console {
namespace {

constexpr const char* kAnsiCursorAddress = "\x1b[%i%p1%d;%p2%dH";
// Colours below 8 become 30 to 37 and the rest 90 upwards: 4 gives "\x1b[34m", 12 gives
// "\x1b[94m".
constexpr const char* kAnsiForeground =
    "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
constexpr const char* kAnsiBackground = "\x1b[4%p1%dm";

std::string Evaluate(const std::string& format, int first, int second = 0) {
  // tiparm returns a buffer that curses reuses, so the result is copied at once; a null result
  // becomes an empty string.
  const char* text = tiparm(format.c_str(), first, second);
  return text == nullptr ? std::string() : std::string(text);
}

// tputs hands its output to a plain function, one character at a time: the
// text is gathered here while one call runs (the console is single-threaded).
std::string* padded_output = nullptr;

int GatherPadded(int character) {
  padded_output->push_back(static_cast<char>(character));
  return character;
}

// The text as tputs sends it on the terminal set up last.
std::string Padded(const std::string& text) {
  std::string out;
  padded_output = &out;
  tputs(text.c_str(), 1, GatherPadded);
  padded_output = nullptr;
  return out;
}

// tigetstr answers null for a capability the entry lacks and (char*)-1 for a name that is not a
// string capability.
bool IsAbsent(const char* value) {
  return value == nullptr || value == reinterpret_cast<const char*>(-1);
}

// The string capability, or the fallback when the entry lacks it.
std::string StringCapability(const char* name, const char* fallback) {
  const char* value = tigetstr(name);
  return IsAbsent(value) ? fallback : value;
}

// A capability's text with its "$<...>" paddings taken out, and those
// paddings by themselves.
std::pair<std::string, std::string> SplitPadding(const std::string& text) {
  std::string without;
  std::string padding;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = text.find('>', i);
    // "\x1b[H$<5>" splits into "\x1b[H" and "$<5>"; a "$<" that is never closed stays in the text.
    if (text.compare(i, 2, "$<") == 0 && end != std::string::npos) {
      padding.append(text, i, end + 1 - i);
      i = end + 1;
    } else {
      without.push_back(text[i++]);
    }
  }
  return {without, padding};
}

void FillColours(TerminalCapabilities& caps, const std::string& setaf_format,
                 const std::string& setab_format, int colours) {
  caps.bright_by_bold = colours < 16;
  for (int dos = 0; dos < 16; ++dos) {
    const int ansi = kAnsiColourOfDos[dos & 7];
    const bool bright = dos >= 8;
    // With 16 colours or more, DOS 12 takes table entry 4 plus 8; with fewer it takes entry 4
    // alone, and Attribute adds the bold.
    caps.foreground[dos] = Padded(Evaluate(
        setaf_format, bright && !caps.bright_by_bold ? ansi + 8 : ansi));
  }
  for (int dos = 0; dos < 8; ++dos) {
    caps.background[dos] =
        Padded(Evaluate(setab_format, kAnsiColourOfDos[dos]));
  }
}

}  // namespace

std::string TerminalCapabilities::MoveTo(int column, int row) const {
  // The format's %i adds one to both parameters, so the 1-based position is lowered first; the row
  // comes before the column.
  return Evaluate(cup_format, row - 1, column - 1) + cup_padding;
}

std::string TerminalCapabilities::Attribute(std::uint8_t attribute) const {
  const int foreground_colour = attribute & 0x0F;
  // Bit 7 is masked off, so 0x9E gives foreground 14 on background 1.
  const int background_colour = (attribute >> 4) & 0x07;
  // The reset must come first: it ends bold left by an earlier attribute, and would wipe out
  // colours sent before it.
  std::string text = reset_text;
  if (bright_by_bold && foreground_colour >= 8) text += bold_text;
  text += foreground[foreground_colour];
  text += background[background_colour];
  return text;
}

TerminalCapabilities AnsiTerminalCapabilities(int colours) {
  TerminalCapabilities caps;
  caps.cup_format = kAnsiCursorAddress;
  caps.clear_text = "\x1b[H\x1b[2J";
  caps.reset_text = "\x1b[0m";
  caps.bold_text = "\x1b[1m";
  caps.bell_text = "\a";
  caps.show_cursor_text = "\x1b[?25h";
  FillColours(caps, kAnsiForeground, kAnsiBackground, colours);
  return caps;
}

TerminalCapabilities LoadTerminalCapabilities(const char* term, int output_fd) {
  int status = 0;
  // Passing a status pointer makes setupterm return an error instead of printing a message and
  // exiting.
  if (setupterm(term, output_fd, &status) != OK) {
    return AnsiTerminalCapabilities(16);
  }
  TerminalCapabilities caps;
  auto [cup_format, cup_padding] =
      SplitPadding(StringCapability("cup", kAnsiCursorAddress));
  caps.cup_format = std::move(cup_format);
  caps.cup_padding = Padded(cup_padding);
  caps.clear_text = Padded(StringCapability("clear", "\x1b[H\x1b[2J"));
  caps.reset_text = Padded(StringCapability("sgr0", "\x1b[0m"));
  caps.bold_text = Padded(StringCapability("bold", "\x1b[1m"));
  caps.bell_text = Padded(StringCapability("bel", "\a"));
  caps.show_cursor_text = Padded(StringCapability("cnorm", ""));
  const int colours = tigetnum("colors");
  const std::string setaf_format = StringCapability("setaf", "");
  const std::string setab_format = StringCapability("setab", "");
  // tigetnum answers a negative number when the count is absent, which also leads to the ANSI
  // colours.
  if (colours >= 8 && !setaf_format.empty() && !setab_format.empty()) {
    FillColours(caps, setaf_format, setab_format, colours);
  } else {
    FillColours(caps, kAnsiForeground, kAnsiBackground, 8);
  }
  // tigetflag can answer -1 as well as 0, so both tests compare with zero.
  caps.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  del_curterm(cur_term);
  return caps;
}

bool TerminalAddressesCursor(const char* term, int output_fd) {
  int status = 0;
  if (setupterm(term, output_fd, &status) != OK) return true;
  // Looked up without a fallback, which would hide that cup is absent.
  const bool addresses = !IsAbsent(tigetstr("cup"));
  del_curterm(cur_term);
  return addresses;
}

}  // namespace console
