/*
 * Keeps the terminal usable across crashes and records window resizes. ArmCrashRescue stores
 * descriptors and modes in a global and installs RescueAndDie for the crash signals;
 * SetCrashLeaveText refreshes the text that handler writes. The resize handler just sets a flag,
 * which TakeResize reads and clears in normal code.
 */
#include "console/terminal/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/terminal/terminal_modes.h"

namespace console {
namespace {

// A signal handler can reach only what lives outside every object, so the
// rescue keeps here what it needs, ready-made: the terminal's modes and two
// copies of the leave text (one is rewritten while the other stays valid).
struct CrashRescue {
  // Set last when arming, once the descriptors and modes are in place, so a handler that sees true
  // finds them filled in.
  std::atomic<bool> armed{false};
  int input_fd = -1;
  int output_fd = -1;
  bool has_modes = false;
  termios modes{};
  std::array<std::array<char, 128>, 2> leave_text{};
  std::array<std::size_t, 2> leave_length{};
  std::atomic<int> current{0};
};
CrashRescue rescue;

volatile std::sig_atomic_t resized = 0;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Relies on write alone, which POSIX allows inside a signal handler; an error other than an
// interruption ends the attempt quietly.
void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void RescueAndDie(int signal_number) {
  // The exchange lets one handler run do the rescue; a further crash signal during it goes
  // straight to the default action.
  if (rescue.armed.exchange(false)) {
    const int copy = rescue.current.load();
    WriteAll(rescue.output_fd, rescue.leave_text[copy].data(),
             rescue.leave_length[copy]);
    if (rescue.has_modes) SetTerminalModesNow(rescue.input_fd, rescue.modes);
  }
  // The signal stays blocked while its own handler runs, so the raised one takes effect, with the
  // default action, when this returns.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void NoteResize(int) { resized = 1; }

}  // namespace

void ArmCrashRescue(int input_fd, int output_fd, const termios* modes) {
  rescue.input_fd = input_fd;
  rescue.output_fd = output_fd;
  rescue.has_modes = modes != nullptr;
  if (modes != nullptr) rescue.modes = *modes;
  struct sigaction action {};
  action.sa_handler = RescueAndDie;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kCrashSignals) {
    sigaction(signal_number, &action, nullptr);
  }
  rescue.armed.store(true);
}

void SetCrashLeaveText(std::string_view text) {
  // Fills the copy that is not in use and switches to it last, so a crash midway still finds a
  // complete text. Text beyond 128 bytes is cut off.
  const int next = 1 - rescue.current.load();
  const std::size_t length =
      std::min(text.size(), rescue.leave_text[next].size());
  std::memcpy(rescue.leave_text[next].data(), text.data(), length);
  rescue.leave_length[next] = length;
  rescue.current.store(next);
}

void DisarmCrashRescue() { rescue.armed.store(false); }

void InstallResizeHandler() {
  struct sigaction action {};
  action.sa_handler = NoteResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // a key wait must wake up and redraw
  sigaction(SIGWINCH, &action, nullptr);
}

bool TakeResize() {
  const bool was_resized = resized != 0;
  resized = 0;
  return was_resized;
}

}  // namespace console
