/*
 * Pushes a string of bytes through a descriptor with plain write calls, looping until nothing is
 * left or an error cannot be retried.
 */
#include "console/terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace console {

dos::DosError WriteToTerminal(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written == 0) return dos::DosError::kDiskWriteError;
    if (errno == EINTR) continue;
    // A full non-blocking terminal: poll sleeps without a time limit until there is room, instead
    // of spinning on write.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    return dos::DosErrorFromErrno(errno, dos::IoContext::kWrite);
  }
  return dos::DosError::kOk;
}

}  // namespace console
