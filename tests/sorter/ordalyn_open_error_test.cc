// A failed open of SFFAREA.DAT or of a listing: only a file that is not there
// gives the "not found" message and exit code 0; a disk that fails or refuses
// is the fatal I/O stop with its error (strace makes the open fail).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/sorter/ordalyn_run.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace {

using test_support::CrLfLines;

struct OpenFailure {
  const char* file;  // under the tree
  const char* host_error;
  int exit_code;
  const char* output;  // what the run's output contains
};

class OrdalynOpenError : public testing::TestWithParam<OpenFailure> {
 protected:
  void SetUp() override {
    if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "strace is missing or cannot trace here";
    tree_.WriteFile("BBS/SFFAREA.DAT",
                    test_support::AreaRecordBytes({.directory = "C:\\A1"}));
    tree_.WriteFile("A1/SFFILES.BBS",
                    CrLfLines({"Header", "B.ZIP            ,  2 Second",
                               "A.ZIP            ,  1 First"}));
  }
  test_support::ScratchTree tree_;
};

TEST_P(OrdalynOpenError, EndsAsTheErrorSays) {
  const OpenFailure& failure = GetParam();
  const std::vector<std::string> wrapper = ordalyn_test::UnderStrace(
      {"-P", tree_.Join(failure.file), "-e", "trace=openat", "-e",
       std::string("inject=openat:error=") + failure.host_error});
  const ordalyn_test::RunResult run = ordalyn_test::RunOrdalyn(
      tree_.Join("BBS"), tree_.path(), nullptr, 0, wrapper);
  EXPECT_EQ(run.exit_code, failure.exit_code) << run.output;
  EXPECT_NE(run.output.find(failure.output), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Opens, OrdalynOpenError,
    testing::Values(
        OpenFailure{"BBS/SFFAREA.DAT", "ENOENT", 0,
                    " Error !  Sffarea.Dat not found !  Are you in the main "
                    "Sf directory ?"},
        OpenFailure{"BBS/SFFAREA.DAT", "EIO", 161, "Runtime error 161 at "},
        OpenFailure{"BBS/SFFAREA.DAT", "EACCES", 5, "Runtime error 005 at "},
        OpenFailure{"A1/SFFILES.BBS", "ENOENT", 0,
                    " Error !  Sffiles.BBS not found !"},
        OpenFailure{"A1/SFFILES.BBS", "EIO", 161, "Runtime error 161 at "},
        OpenFailure{"A1/SFFILES.BBS", "EACCES", 5, "Runtime error 005 at "}));

}  // namespace
