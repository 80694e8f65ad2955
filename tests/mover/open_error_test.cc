// A failed open of SFFAREA.DAT or of the source listing: only a file that is
// not there gives the "not found" stop with exit code 0; a disk that fails or
// refuses is the fatal I/O stop with its error (strace makes the open fail).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/mover/bbs_tree.h"
#include "tests/mover/flow_keys.h"

namespace mover_test {
namespace {

struct OpenFailure {
  const char* dos_path;
  const char* host_error;
  int exit_code;
  const char* screen;  // what the last screen shows
};

class OpenError : public testing::TestWithParam<OpenFailure> {
 protected:
  void SetUp() override {
    if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "strace is missing or cannot trace here";
    tree_.WriteAreaFile({{"Games", "C:\\FILES\\GAMES"}});
    tree_.WriteFile("C:\\FILES\\GAMES\\SFFILES.BBS", "Games\r\n");
  }
  BbsTree tree_;
};

TEST_P(OpenError, EndsAsTheErrorSays) {
  const OpenFailure& failure = GetParam();
  RunOptions options;
  options.wrapper = {"strace",
                     "-f",
                     "-qq",
                     "-o",
                     "/dev/null",
                     "-P",
                     tree_.HostPath(failure.dos_path),
                     "-e",
                     "trace=openat",
                     "-e",
                     std::string("inject=openat:error=") + failure.host_error,
                     "--"};
  // Enter leaves the start-up screen, the second picks the source area.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter, Keys::Enter}), options);
  EXPECT_EQ(run.exit_code, failure.exit_code);
  const std::string screen = run.transcript.last_screen.Dump();
  EXPECT_NE(screen.find(failure.screen), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(
    Opens, OpenError,
    testing::Values(OpenFailure{"C:\\SF\\SFFAREA.DAT", "ENOENT", 0,
                                " Error !  Sffarea.Dat not found !"},
                    OpenFailure{"C:\\SF\\SFFAREA.DAT", "EIO", 161,
                                "Runtime error 161 at "},
                    OpenFailure{"C:\\SF\\SFFAREA.DAT", "EACCES", 5,
                                "Runtime error 005 at "},
                    OpenFailure{"C:\\FILES\\GAMES\\SFFILES.BBS", "ENOENT", 0,
                                "SFFILES.BBS was not found."},
                    OpenFailure{"C:\\FILES\\GAMES\\SFFILES.BBS", "EIO", 161,
                                "Runtime error 161 at "},
                    OpenFailure{"C:\\FILES\\GAMES\\SFFILES.BBS", "EACCES", 5,
                                "Runtime error 005 at "}));

}  // namespace
}  // namespace mover_test
