// Ordalyn started as cron and shells start it: with standard descriptors
// closed, or with its output a pipe whose reader has gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace {

using test_support::CrLfLines;
using test_support::EntryLine;

const std::string kUnsorted =
    CrLfLines({"Header", EntryLine("D.ZIP", "4"), EntryLine("C.ZIP", "3"),
               EntryLine("B.ZIP", "2"), EntryLine("A.ZIP", "1")});
const std::string kSorted =
    CrLfLines({"Header", EntryLine("A.ZIP", "1"), EntryLine("B.ZIP", "2"),
               EntryLine("C.ZIP", "3"), EntryLine("D.ZIP", "4")});

struct DescriptorCase {
  const char* name;
  std::vector<int> closed;  // descriptors closed before the start
  bool output_pipe_broken;  // standard output: a pipe with no reader
  bool exited;
  int exit_code;
  bool sorted;
};

class OrdalynDescriptors : public testing::TestWithParam<DescriptorCase> {
 protected:
  // How the program ended, as waitpid tells it.
  int RunOrdalyn() {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(tree_.Join("BBS").c_str()) != 0) ::_exit(126);
      ::setenv("DOS_DRIVE_C", tree_.path().c_str(), 1);
      if (GetParam().output_pipe_broken) {
        int fds[2];
        if (::pipe(fds) != 0) ::_exit(125);
        ::close(fds[0]);
        ::dup2(fds[1], STDOUT_FILENO);
      }
      for (const int fd : GetParam().closed) ::close(fd);
      ::execl(ORDALYN_BINARY, "ordalyn", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
  test_support::ScratchTree tree_;
};

TEST_P(OrdalynDescriptors, NeverWritesTheScreenIntoADataFile) {
  const std::string areas =
      test_support::AreaRecordBytes({.directory = "C:\\A1"}) +
      test_support::AreaRecordBytes({.directory = "C:\\A2"});
  tree_.WriteFile("BBS/SFFAREA.DAT", areas);
  tree_.WriteFile("A1/SFFILES.BBS", kUnsorted);
  tree_.WriteFile("A2/SFFILES.BBS", kUnsorted);
  const int status = RunOrdalyn();
  ASSERT_EQ(WIFEXITED(status), GetParam().exited)
      << (WIFSIGNALED(status) ? "killed by signal " : "status ")
      << (WIFSIGNALED(status) ? WTERMSIG(status) : status);
  EXPECT_EQ(WEXITSTATUS(status), GetParam().exit_code);
  EXPECT_EQ(tree_.ReadFile("BBS/SFFAREA.DAT"), areas);
  for (const char* listing : {"A1/SFFILES.BBS", "A2/SFFILES.BBS"}) {
    EXPECT_EQ(tree_.ReadFile(listing), GetParam().sorted ? kSorted : kUnsorted);
  }
}

// A console write that fails is the fatal stop: EPIPE is 162, and it comes
// with the first line, before any listing is touched.
INSTANTIATE_TEST_SUITE_P(
    Start, OrdalynDescriptors,
    testing::Values(
        DescriptorCase{"OutputClosed", {STDOUT_FILENO}, false, true, 0, true},
        DescriptorCase{"InputClosed", {STDIN_FILENO}, false, true, 0, true},
        DescriptorCase{"AllThreeClosed",
                       {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO},
                       false,
                       true,
                       0,
                       true},
        DescriptorCase{"OutputPipeWithoutReader", {}, true, true, 162, false}),
    [](const testing::TestParamInfo<DescriptorCase>& case_info) {
      return std::string(case_info.param.name);
    });

}  // namespace
