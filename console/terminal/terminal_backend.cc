#include "console/terminal/terminal_backend.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_capabilities.h"
#include "console/terminal/terminal_modes.h"
#include "console/terminal/terminal_output.h"
#include "console/terminal/terminal_signals.h"
#include "dos/ctrl_break.h"

namespace console {
namespace {

constexpr int kDefaultEscapeDelayMs = 25;
// What a key read returns when Ctrl-Break cuts it short; the console stops
// for the break before it looks at the code.
constexpr std::uint8_t kBreakCode = 3;

// The glyphs are sent as UTF-8; the locale says so to everything else.
void SelectUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

int EscapeDelayMs() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return kDefaultEscapeDelayMs;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 0 || value > 10'000) return kDefaultEscapeDelayMs;
  return static_cast<int>(value);
}

// Keys arrive byte by byte as typed: no echo, no line editing, no CR to LF,
// no flow control and no signal keys, so Ctrl-S, Ctrl-Q, Ctrl-C and Ctrl-Z
// reach the program.
termios RawModes(termios modes) {
  modes.c_iflag &=
      ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR |
                             ISTRIP | BRKINT | PARMRK | INPCK);
  modes.c_lflag &=
      ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

const char* TermName() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' ? term : nullptr;
}

// The locale is chosen first: the glyphs are sent as UTF-8.
TerminalCapabilities SetUpTerminal(int output_fd) {
  SelectUtf8Locale();
  return LoadTerminalCapabilities(TermName(), output_fd);
}

}  // namespace

TerminalBackend::TerminalBackend()
    : TerminalBackend(STDIN_FILENO, STDOUT_FILENO) {}

TerminalBackend::TerminalBackend(int input_fd, int output_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      painter_(SetUpTerminal(output_fd)),
      escape_delay_ms_(EscapeDelayMs()) {
  EnterKeyModes();
  InstallResizeHandler();
  SetCrashLeaveText(painter_.LeaveText(rows_));
  ArmCrashRescue(input_fd_, output_fd_, has_modes_ ? &saved_modes_ : nullptr);
  UpdateSize();
}

TerminalBackend::~TerminalBackend() { Restore(); }

// A terminal left half in the key modes would neither echo nor end lines:
// when they cannot all be set, the old ones are put back at once.
void TerminalBackend::EnterKeyModes() {
  // Not a terminal at all (a test's pipe): there are no modes to set.
  if (isatty(input_fd_) == 0) return;
  dos::DosResult<termios> modes = ReadTerminalModes(input_fd_);
  if (!modes.ok()) {
    start_error_ = modes.error();
    return;
  }
  saved_modes_ = modes.value();
  has_modes_ = true;
  start_error_ = SetTerminalModes(input_fd_, RawModes(saved_modes_));
  if (start_error_ != dos::DosError::kOk) {
    static_cast<void>(SetTerminalModes(input_fd_, saved_modes_));
  }
}

bool TerminalBackend::LargeEnough() const {
  return columns_ >= Screen::kColumns && rows_ >= Screen::kRows;
}

// A size the terminal does not tell is taken to fit.
void TerminalBackend::UpdateSize() {
  winsize size{};
  if (ioctl(output_fd_, TIOCGWINSZ, &size) != 0 &&
      ioctl(input_fd_, TIOCGWINSZ, &size) != 0) {
    return;
  }
  if (size.ws_col == 0 || size.ws_row == 0) return;
  columns_ = size.ws_col;
  rows_ = size.ws_row;
}

dos::DosError TerminalBackend::Present(Screen& screen) {
  pending_bells_ += screen.TakeBells();
  if (TakeResize()) {
    UpdateSize();
    painter_.Forget();
  }
  if (!LargeEnough()) {
    if (const dos::DosError error = WaitUntilLargeEnough();
        error != dos::DosError::kOk) {
      return error;
    }
    if (!LargeEnough()) return dos::DosError::kOk;  // Ctrl-Break cut it short
  }
  return Draw(screen);
}

dos::DosError TerminalBackend::Draw(const Screen& screen) {
  const bool fills_terminal =
      columns_ == Screen::kColumns && rows_ == Screen::kRows;
  std::string out = painter_.Paint(screen, fills_terminal);
  for (; pending_bells_ > 0; --pending_bells_) {
    out += painter_.capabilities().bell_text;
  }
  last_screen_ = screen;
  drawn_ = true;
  SetCrashLeaveText(painter_.LeaveText(rows_));
  const dos::DosError error = WriteToTerminal(output_fd_, out);
  // After a write that failed, what the terminal shows is unknown: the next
  // drawing (the stop's message) starts afresh instead of sending only what
  // changed since a screen that never arrived.
  if (error != dos::DosError::kOk) painter_.Forget();
  return error;
}

// After a resize the whole screen is drawn again: the terminal may have
// moved or dropped what it showed.
dos::DosError TerminalBackend::Redraw() {
  UpdateSize();
  painter_.Forget();
  if (!LargeEnough()) {
    if (const dos::DosError error = WaitUntilLargeEnough();
        error != dos::DosError::kOk) {
      return error;
    }
    if (!LargeEnough()) return dos::DosError::kOk;
  }
  return drawn_ ? Draw(last_screen_) : dos::DosError::kOk;
}

// Keys typed meanwhile are dropped (the user cannot see what they would
// act on); Ctrl-\ still counts as Ctrl-Break.
dos::DosError TerminalBackend::WaitUntilLargeEnough() {
  if (const dos::DosError error =
          WriteToTerminal(output_fd_, painter_.SizeRequest(columns_));
      error != dos::DosError::kOk) {
    return error;
  }
  while (!LargeEnough() && !dos::CtrlBreakPending()) {
    switch (WaitForInput(-1)) {
      case Wake::kInput:
        if (const dos::DosError error = ReadInput();
            error != dos::DosError::kOk) {
          return error;
        }
        if (pending_bytes_.find('\x1c') != std::string::npos) {
          dos::NoteCtrlBreak();
        }
        pending_bytes_.clear();
        break;
      case Wake::kResized:
        UpdateSize();
        if (!LargeEnough()) {
          if (const dos::DosError error =
                  WriteToTerminal(output_fd_, painter_.SizeRequest(columns_));
              error != dos::DosError::kOk) {
            return error;
          }
        }
        break;
      case Wake::kFailed:
        return dos::DosErrorFromErrno(errno, dos::IoContext::kRead);
      case Wake::kEscapeDelayPassed:
      case Wake::kInterrupted:
        break;
    }
  }
  return dos::DosError::kOk;
}

// The signals that end a wait are blocked while their flags are checked and
// let through only inside ppoll, so none can slip in between and leave the
// wait blocked.
TerminalBackend::Wake TerminalBackend::WaitForInput(int timeout_ms) {
  sigset_t blocked;
  sigset_t previous;
  sigemptyset(&blocked);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH}) {
    sigaddset(&blocked, signal_number);
  }
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  Wake wake = Wake::kInterrupted;
  if (TakeResize()) {
    wake = Wake::kResized;
  } else if (!dos::CtrlBreakPending()) {
    pollfd input{input_fd_, POLLIN, 0};
    timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1'000'000L};
    const int ready =
        ppoll(&input, 1, timeout_ms < 0 ? nullptr : &timeout, &previous);
    if (ready > 0) {
      wake = Wake::kInput;
    } else if (ready == 0) {
      wake = Wake::kEscapeDelayPassed;
    } else if (errno != EINTR) {
      wake = Wake::kFailed;
    } else if (TakeResize()) {
      wake = Wake::kResized;
    }
  }
  const int saved_errno = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = saved_errno;
  return wake;
}

// A terminal that closes its end reads as an end of file: it went away.
dos::DosError TerminalBackend::ReadInput() {
  char bytes[512];
  const ssize_t count = ::read(input_fd_, bytes, sizeof bytes);
  if (count > 0) {
    pending_bytes_.append(bytes, static_cast<std::size_t>(count));
    return dos::DosError::kOk;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
    return dos::DosError::kOk;
  }
  return dos::DosErrorFromErrno(count == 0 ? EIO : errno,
                                dos::IoContext::kRead);
}

bool TerminalBackend::DecodePending(bool more_may_come) {
  while (!pending_bytes_.empty()) {
    const KeyDecodeResult key = DecodeKey(pending_bytes_, more_may_come);
    if (key.status == KeyDecodeStatus::kNeedMore) return false;
    pending_bytes_.erase(0, key.length);
    if (key.status == KeyDecodeStatus::kCtrlBreak) dos::NoteCtrlBreak();
    for (const char code : key.codes) {
      codes_.push_back(static_cast<std::uint8_t>(code));
    }
  }
  return true;
}

dos::DosResult<std::uint8_t> TerminalBackend::ReadKeyCode() {
  bool more_may_come = true;
  for (;;) {
    DecodePending(more_may_come);
    if (dos::CtrlBreakPending()) return kBreakCode;
    if (!codes_.empty()) {
      const std::uint8_t code = codes_.front();
      codes_.pop_front();
      return code;
    }
    // An unfinished sequence waits the Escape delay for its rest.
    switch (WaitForInput(pending_bytes_.empty() ? -1 : escape_delay_ms_)) {
      case Wake::kInput:
        if (const dos::DosError error = ReadInput();
            error != dos::DosError::kOk) {
          return error;
        }
        more_may_come = true;
        break;
      case Wake::kEscapeDelayPassed:
        more_may_come = false;
        break;
      case Wake::kResized:
        if (const dos::DosError error = Redraw(); error != dos::DosError::kOk) {
          return error;
        }
        break;
      case Wake::kFailed:
        return dos::DosErrorFromErrno(errno, dos::IoContext::kRead);
      case Wake::kInterrupted:
        break;
    }
  }
}

void TerminalBackend::DropPendingKeys() {
  if (has_modes_) tcflush(input_fd_, TCIFLUSH);
  pending_bytes_.clear();
  codes_.clear();
}

// Sounded at once; a terminal that fails here fails the next draw too.
void TerminalBackend::Tone() {
  static_cast<void>(
      WriteToTerminal(output_fd_, painter_.capabilities().bell_text));
}

void TerminalBackend::Restore() {
  if (restored_) return;
  restored_ = true;
  DisarmCrashRescue();
  static_cast<void>(WriteToTerminal(output_fd_, painter_.LeaveText(rows_)));
  // Nothing is left to report a failure to once the program ends.
  if (has_modes_) static_cast<void>(SetTerminalModes(input_fd_, saved_modes_));
}

}  // namespace console
