#include "console/terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

#include "console/ansi_colours.h"

namespace console {
namespace {

constexpr const char* kAnsiCursorAddress = "\x1b[%i%p1%d;%p2%dH";
constexpr const char* kAnsiForeground =
    "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
constexpr const char* kAnsiBackground = "\x1b[4%p1%dm";

std::string Evaluate(const std::string& format, int first, int second = 0) {
  const char* text = tiparm(format.c_str(), first, second);
  return text == nullptr ? std::string() : std::string(text);
}

// The string capability, or the fallback when the entry lacks it.
std::string StringCapability(const char* name, const char* fallback) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
    return fallback;
  }
  return value;
}

void FillColours(TerminalCapabilities& caps, const std::string& setaf_format,
                 const std::string& setab_format, int colours) {
  caps.bright_by_bold = colours < 16;
  for (int dos = 0; dos < 16; ++dos) {
    const int ansi = kAnsiColourOfDos[dos & 7];
    const bool bright = dos >= 8;
    caps.foreground[dos] = Evaluate(
        setaf_format, bright && !caps.bright_by_bold ? ansi + 8 : ansi);
  }
  for (int dos = 0; dos < 8; ++dos) {
    caps.background[dos] = Evaluate(setab_format, kAnsiColourOfDos[dos]);
  }
}

}  // namespace

std::string TerminalCapabilities::MoveTo(int column, int row) const {
  return Evaluate(cup_format, row - 1, column - 1);
}

std::string TerminalCapabilities::Attribute(std::uint8_t attribute) const {
  const int foreground_colour = attribute & 0x0F;
  const int background_colour = (attribute >> 4) & 0x07;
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
  if (setupterm(term, output_fd, &status) != OK) {
    return AnsiTerminalCapabilities(16);
  }
  TerminalCapabilities caps;
  caps.cup_format = StringCapability("cup", kAnsiCursorAddress);
  caps.clear_text = StringCapability("clear", "\x1b[H\x1b[2J");
  caps.reset_text = StringCapability("sgr0", "\x1b[0m");
  caps.bold_text = StringCapability("bold", "\x1b[1m");
  caps.bell_text = StringCapability("bel", "\a");
  caps.show_cursor_text = StringCapability("cnorm", "");
  const int colours = tigetnum("colors");
  const std::string setaf_format = StringCapability("setaf", "");
  const std::string setab_format = StringCapability("setab", "");
  if (colours >= 8 && !setaf_format.empty() && !setab_format.empty()) {
    FillColours(caps, setaf_format, setab_format, colours);
  } else {
    FillColours(caps, kAnsiForeground, kAnsiBackground, 8);
  }
  caps.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  del_curterm(cur_term);
  return caps;
}

}  // namespace console
