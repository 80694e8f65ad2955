// A program for the terminal tests: shows colours, frame glyphs and the code
// page 437 specials, echoes the DOS codes of the keys it reads, and ends in
// the way its argument names when Escape is pressed:
//   end    returns from main (normal end)
//   stop   a stop with a message of its own (exit code 0)
//   fatal  a fatal I/O stop (Runtime error 101)
//   crash  dies of SIGABRT
//   segv   dies of SIGSEGV
//   list   shows a list of 30 files to mark and pick instead, then ends
// Ctrl-\, SIGTERM and SIGHUP end it through Ctrl-Break in every mode.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/console_stop_output.h"
#include "console/lists/list_window.h"
#include "console/lists/pick_list.h"
#include "console/screen.h"
#include "console/terminal/terminal_backend.h"
#include "dos/ctrl_break.h"
#include "dos/fatal_stop.h"

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr int kKeysRow = 21;
constexpr int kMessageRow = 23;
constexpr int kStatusRow = 24;

// Rows 3-10: every foreground on each of the eight backgrounds, each cell
// the foreground's hex digit.
void ShowColours(console::Screen& screen) {
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const auto attribute =
          static_cast<std::uint8_t>(background << 4 | foreground);
      const auto digit = static_cast<std::uint8_t>(kHexDigits[foreground]);
      screen.Put(3 + 2 * foreground, 3 + background, {digit, attribute});
      screen.Put(4 + 2 * foreground, 3 + background, {' ', attribute});
    }
  }
}

void PutBytes(console::Screen& screen, int column, int row,
              std::string_view bytes, std::uint8_t attribute) {
  for (const char byte : bytes) {
    screen.Put(column++, row, {static_cast<std::uint8_t>(byte), attribute});
  }
}

// Rows 12-16: a double and a single frame; rows 17-19: every byte that is
// not ASCII text, shown as its glyph.
void ShowGlyphs(console::Screen& screen) {
  PutBytes(screen, 3, 12, "\xC9\xCD\xCD\xBB \xDA\xC4\xC4\xBF \xD5\xCD\xCD\xB8",
           0x0F);
  PutBytes(screen, 3, 13, "\xBA  \xBA \xB3  \xB3 \xB3  \xB3", 0x0F);
  PutBytes(screen, 3, 14, "\xC8\xCD\xCD\xBC \xC0\xC4\xC4\xD9 \xD4\xCD\xCD\xBE",
           0x0F);
  std::string low;
  for (int byte = 0x01; byte < 0x20; ++byte)
    low.push_back(static_cast<char>(byte));
  low.push_back('\x7F');
  PutBytes(screen, 3, 17, low, 0x0E);
  std::string high;
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    high.push_back(static_cast<char>(byte));
  PutBytes(screen, 3, 18, std::string_view(high).substr(0, 64), 0x0B);
  PutBytes(screen, 3, 19, std::string_view(high).substr(64), 0x0B);
}

void ShowScreen(console::Console& console, std::string_view mode) {
  console.SetAttribute(0x07);
  console.ClearScreen();
  console.SetAttribute(0x1F);
  console.Write(" Console demo: colours, glyphs and keys ");
  console::Screen& screen = console.screen();
  ShowColours(screen);
  ShowGlyphs(screen);
  console.SetAttribute(0x07);
  console.GoTo(1, kStatusRow);
  const std::string status = "Mode " + std::string(mode) + ", pid " +
                             std::to_string(getpid()) + ". Escape ends.";
  console.Write(status);
}

// Row 21 shows the codes of the keys read, newest last: "Keys: 0 72; 17".
void ShowKeys(console::Console& console, const std::string& keys) {
  console.GoTo(1, kKeysRow);
  console.SetAttribute(0x07);
  const std::string line =
      "Keys:" + keys.substr(keys.size() > 70 ? keys.size() - 70 : 0);
  console.Write(line + std::string(80 - line.size(), ' '));
}

void EndAsAsked(console::Console& console, std::string_view mode) {
  console.GoTo(1, kMessageRow);
  if (mode == "stop") {
    console.WriteLine("Stopped.");
    dos::StopProgram(0);
  }
  if (mode == "fatal") dos::FatalIoStop(dos::DosError::kDiskWriteError);
  if (mode == "crash") std::abort();
  if (mode == "segv") raise(SIGSEGV);
  console.WriteLine("Bye.");
}

// A file list over rows 3-12: marks, scrolling and the scroll bar. Row 23
// tells how it ended: "Ended with 3, choice 2, marks: 1 3".
void RunList(console::Console& console) {
  console.SetAttribute(0x07);
  console.ClearScreen();
  console.Write("List demo");
  const auto item_text = [](std::uint32_t item, console::ItemPurpose) {
    return "File " + std::string(item < 10 ? "0" : "") + std::to_string(item);
  };
  std::uint16_t status = 0;
  const auto list = console::NewMultiPizzaList(
      console, console::Rect{.left = 21, .top = 3, .right = 40, .bottom = 12},
      20, 30, item_text, &status);
  if (list == nullptr) dos::StopProgram(1);
  list->SetHeader("Files");
  list->AddScrollBar(console::ScrollBarSettings{});
  list->Run();
  std::string result = "Ended with " + std::to_string(list->EndCommand()) +
                       ", choice " + std::to_string(list->Choice()) +
                       ", marks:";
  for (std::uint32_t item = list->FirstMarked(); item != 0;
       item = list->NextMarked(item)) {
    result += " " + std::to_string(item);
  }
  console.GoTo(1, kMessageRow);
  console.WriteLine(result);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "end";
  dos::InstallCtrlBreakHandlers();
  console::TerminalBackend backend;
  if (backend.start_error() != dos::DosError::kOk) {
    std::fputs("The demo cannot set the terminal's modes.\n", stderr);
    return 2;
  }
  console::Console console(backend);
  console::ConsoleStopOutput stop_output(console);
  dos::SetStopOutput(&stop_output);
  if (mode == "list") {
    RunList(console);
    dos::SetStopOutput(nullptr);
    return 0;
  }
  ShowScreen(console, mode);
  std::string keys;
  for (;;) {
    ShowKeys(console, keys);
    console.GoTo(1, kMessageRow);
    const std::uint8_t code = console.ReadKey();
    if (code == 27) break;
    keys += ' ' + std::to_string(code);
    if (code == 0) keys += ' ' + std::to_string(console.ReadKey());
    keys += ';';
  }
  EndAsAsked(console, mode);
  dos::SetStopOutput(nullptr);
  return 0;
}
