#include "console/stream_backend.h"

#include <termios.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "console/ansi_colours.h"
#include "console/cp437.h"
#include "dos/ctrl_break.h"

namespace console {
namespace {

constexpr char kBell = 7;
constexpr char kBackspace = 8;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr int kScreenColumns = 80;

// Writes everything or reports why not. A write cut short by a signal goes
// on with the rest; a device that takes nothing more is full.
dos::DosError WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return dos::DosErrorFromErrno(errno, dos::IoContext::kWrite);
    }
    if (count == 0) return dos::DosError::kDiskWriteError;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return dos::DosError::kOk;
}

// A terminal that says it cannot move its cursor gets the plain lines a
// pipe gets, not escape sequences it would show as text.
bool OnAddressableTerminal(int output_fd) {
  if (isatty(output_fd) != 1) return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::string_view(term) != "dumb";
}

}  // namespace

StreamBackend::StreamBackend(int output_fd, int input_fd)
    : output_fd_(output_fd),
      input_fd_(input_fd),
      on_terminal_(OnAddressableTerminal(output_fd)) {}

StreamBackend::~StreamBackend() { Restore(); }

// The text went out as it was written, its bells with it.
dos::DosError StreamBackend::Present(Screen& screen) {
  screen.TakeBells();
  return std::exchange(tone_error_, dos::DosError::kOk);
}

dos::DosResult<std::uint8_t> StreamBackend::ReadKeyCode() {
  for (;;) {
    std::uint8_t key = 0;
    const ssize_t count = read(input_fd_, &key, 1);
    if (count == 1) return key;
    if (count == 0) return dos::DosError::kReadPastEnd;
    if (errno != EINTR) {
      return dos::DosErrorFromErrno(errno, dos::IoContext::kRead);
    }
    // The console acts on the Ctrl-Break that interrupted the read.
    if (dos::CtrlBreakPending()) return std::uint8_t{0};
  }
}

void StreamBackend::DropPendingKeys() {
  if (isatty(input_fd_) == 1) tcflush(input_fd_, TCIFLUSH);
}

void StreamBackend::Tone() {
  if (tone_error_ == dos::DosError::kOk) {
    tone_error_ = WriteAll(output_fd_, std::string_view(&kBell, 1));
  }
}

void StreamBackend::Restore() {
  if (!terminal_attribute_) return;
  terminal_attribute_.reset();
  // Nothing is left to report a failure to once the program ends.
  static_cast<void>(WriteAll(output_fd_, "\x1b[0m"));
}

dos::DosError StreamBackend::OnClear(std::uint8_t attribute) {
  if (!on_terminal_) return dos::DosError::kOk;
  std::string out;
  AppendColours(attribute, out);
  out.append("\x1b[H\x1b[2J");
  column_ = 0;
  return WriteAll(output_fd_, out);
}

dos::DosError StreamBackend::OnGoTo(int column, int row) {
  if (!on_terminal_) return dos::DosError::kOk;
  column_ = column - 1;
  return WriteAll(output_fd_, "\x1b[" + std::to_string(row) + ";" +
                                  std::to_string(column) + "H");
}

dos::DosError StreamBackend::OnText(std::string_view cp437_text,
                                    std::uint8_t attribute) {
  std::string out;
  if (on_terminal_) AppendColours(attribute, out);
  AppendText(cp437_text, out);
  return WriteAll(output_fd_, out);
}

// Always explicit, so that grey on black stays grey on black whatever the
// terminal's own default colours.
void StreamBackend::AppendColours(std::uint8_t attribute, std::string& out) {
  if (terminal_attribute_ == attribute) return;
  terminal_attribute_ = attribute;
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int foreground_code =
      (foreground < 8 ? 30 : 90) + kAnsiColourOfDos[foreground & 7];
  out.append("\x1b[0;" + std::to_string(foreground_code) + ";" +
             std::to_string(40 + kAnsiColourOfDos[background]) + "m");
}

// Without a terminal a line ends with "\n" alone: the CR of the program's
// CR LF goes. On a terminal the cursor moves as on DOS: the 80th character
// of a row takes it to the start of the next row at once, where a terminal
// would hold it at the end of the row until the next character, so a line
// of exactly 80 characters is followed by an empty row, as on DOS.
void StreamBackend::AppendText(std::string_view cp437_text, std::string& out) {
  for (char byte : cp437_text) {
    switch (byte) {
      case kBell:
      case kLineFeed:
        out.push_back(byte);
        break;
      case kBackspace:
        if (column_ > 0) --column_;
        out.push_back(byte);
        break;
      case kCarriageReturn:
        column_ = 0;
        if (on_terminal_) out.push_back(byte);
        break;
      default:
        AppendCp437Utf8(static_cast<std::uint8_t>(byte), out);
        if (on_terminal_ && ++column_ == kScreenColumns) {
          column_ = 0;
          out.append("\r\n");
        }
        break;
    }
  }
}

}  // namespace console
