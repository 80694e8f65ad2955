#include "dos/process_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "dos/host_call.h"

namespace dos {

DosError PrepareProcess() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Those below fd are open by now, so the new descriptor is fd.
    if (RetryOnInterrupt([] { return ::open("/dev/null", O_RDWR); }) < 0) {
      return DosErrorFromErrno(errno, IoContext::kLastComponent);
    }
  }
  if (::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
    return DosErrorFromErrno(errno, IoContext::kWrite);
  }
  return DosError::kOk;
}

}  // namespace dos
