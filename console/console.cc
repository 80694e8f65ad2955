#include "console/console.h"

#include "dos/ctrl_break.h"
#include "dos/fatal_stop.h"

namespace console {
namespace {

constexpr std::uint8_t kExtendedKey = 0;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kFirstPrintable = 32;
// Input lines are bounded texts like every other text the programs hold.
constexpr std::size_t kMaxLineLength = 255;

}  // namespace

Console::Console(ConsoleBackend& backend) : backend_(backend) {}

// The backend belongs to the program, which restores the terminal itself.
Console::~Console() = default;

void Console::ClearScreen() {
  dos::ActOnCtrlBreak();
  screen_.Clear();
  dos::CheckIo(backend_.OnClear(screen_.Attribute()));
  Show();
}

// Moving the cursor and changing colours show nothing, so they neither act
// on Ctrl-Break nor draw; the next output does both.
void Console::GoTo(int column, int row) {
  screen_.GoTo(column, row);
  dos::CheckIo(backend_.OnGoTo(screen_.CursorColumn(), screen_.CursorRow()));
}

void Console::SetTextColor(std::uint8_t foreground) {
  screen_.SetForeground(foreground);
}

void Console::SetAttribute(std::uint8_t attribute) {
  screen_.SetAttribute(attribute);
}

void Console::Write(std::string_view cp437_text) {
  dos::ActOnCtrlBreak();
  screen_.Write(cp437_text);
  dos::CheckIo(backend_.OnText(cp437_text, screen_.Attribute()));
  Show();
}

void Console::WriteLine(std::string_view cp437_text) {
  Write(cp437_text);
  EndLine();
}

void Console::EndLine() { Write("\r\n"); }

std::uint8_t Console::ReadKey() {
  Present();
  const dos::DosResult<std::uint8_t> key = backend_.ReadKeyCode();
  dos::ActOnCtrlBreak();
  return dos::CheckIo(key);
}

// Echoes as DOS's buffered line input does: Backspace rubs the last
// character out, other control keys and keys without a character are
// ignored, Enter ends the line with a line end.
std::string Console::ReadLine() {
  std::string line;
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key == kEnter) break;
    if (key == kExtendedKey) {
      ReadKey();
    } else if (key == kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        Write("\b \b");
      }
    } else if (key >= kFirstPrintable && line.size() < kMaxLineLength) {
      line.push_back(static_cast<char>(key));
      Write(std::string_view(line).substr(line.size() - 1));
    }
  }
  EndLine();
  return line;
}

void Console::ErrorTone() {
  dos::ActOnCtrlBreak();
  backend_.Tone();
  Show();
}

void Console::Present() {
  dos::ActOnCtrlBreak();
  Show();
}

// An output acts on Ctrl-Break before it shows anything, never after: a
// break that comes while a line is written waits for the next output, so
// the work that the line announces is done first.
void Console::Show() { dos::CheckIo(backend_.Present(screen_)); }

void Console::WriteStopText(std::string_view cp437_text) {
  screen_.Write(cp437_text);
  if (backend_.OnText(cp437_text, screen_.Attribute()) == dos::DosError::kOk) {
    static_cast<void>(backend_.Present(screen_));
  }
}

std::uint8_t UpCase(std::uint8_t character) {
  if (character >= 'a' && character <= 'z') {
    return static_cast<std::uint8_t>(character - 'a' + 'A');
  }
  return character;
}

}  // namespace console
