// At start, closed standard descriptors are opened on /dev/null and a
// closed pipe is an error of the write, not the end of the process.
#include "dos/process_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tests/dos/child_process.h"

namespace dos {
namespace {

bool IsDevNull(int fd) {
  struct stat open_file {};
  struct stat dev_null {};
  return ::fstat(fd, &open_file) == 0 && ::stat("/dev/null", &dev_null) == 0 &&
         S_ISCHR(open_file.st_mode) && open_file.st_rdev == dev_null.st_rdev;
}

TEST(PrepareProcessTest, ClosedStandardDescriptorsGetDevNull) {
  const dos_test::ChildResult result = dos_test::RunInChild([] {
    ::close(STDIN_FILENO);
    ::close(STDERR_FILENO);
    if (PrepareProcess() != DosError::kOk) ::_exit(10);
    if (!IsDevNull(STDIN_FILENO) || !IsDevNull(STDERR_FILENO)) ::_exit(11);
    if (IsDevNull(STDOUT_FILENO)) ::_exit(12);  // an open one stays
    // The next file the program opens lies above the three.
    if (::open("/dev/null", O_RDONLY) <= STDERR_FILENO) ::_exit(13);
  });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
}

TEST(PrepareProcessTest, AWriteIntoAClosedPipeFails) {
  const dos_test::ChildResult result = dos_test::RunInChild([] {
    if (PrepareProcess() != DosError::kOk) ::_exit(10);
    int fds[2];
    if (::pipe(fds) != 0) ::_exit(11);
    ::close(fds[0]);
    if (::write(fds[1], "x", 1) != -1 || errno != EPIPE) ::_exit(12);
  });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
}

}  // namespace
}  // namespace dos
