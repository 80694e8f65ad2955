#include "console/terminal/terminal_modes.h"

#include <cerrno>

#include "dos/host_call.h"

namespace console {
namespace {

// The fields a key mode changes; the others (speeds, the line discipline's
// private bits) may read back otherwise than they were set.
bool SameKeyModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
         a.c_cc[VTIME] == b.c_cc[VTIME];
}

}  // namespace

dos::DosResult<termios> ReadTerminalModes(int fd) {
  termios modes{};
  if (dos::RetryOnInterrupt([&] { return ::tcgetattr(fd, &modes); }) != 0) {
    return dos::DosErrorFromErrno(errno, dos::IoContext::kRead);
  }
  return modes;
}

dos::DosError SetTerminalModes(int fd, const termios& modes) {
  if (dos::RetryOnInterrupt(
          [&] { return ::tcsetattr(fd, TCSADRAIN, &modes); }) != 0) {
    return dos::DosErrorFromErrno(errno, dos::IoContext::kWrite);
  }
  dos::DosResult<termios> now = ReadTerminalModes(fd);
  if (!now.ok()) return now.error();
  return SameKeyModes(now.value(), modes) ? dos::DosError::kOk
                                          : dos::DosError::kGeneralFailure;
}

void SetTerminalModesNow(int fd, const termios& modes) {
  while (::tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

}  // namespace console
