// A lookup of a path whose directory the host fails to look at gives the
// DOS code of the host's error: 3 only when the directory is not there or
// is no directory. strace makes the host's stat calls (newfstatat, as the
// C library makes them) on that directory fail; LeakSanitizer, which cannot
// work in a traced process, is off there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/scratch_tree.h"

namespace {

struct LookupCase {
  const char* name;
  const char* host_error;
  int call;  // which stat-like call on the directory fails: 1 the lookup of
             // its name, 2 the look at what it is
  int dos_code;
};

class PathLookupError : public testing::TestWithParam<LookupCase> {};

TEST_P(PathLookupError, GivesTheCodeOfTheHostError) {
  if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace is missing or cannot trace here";
  test_support::ScratchTree tree;
  tree.WriteFile("AREA/SUB/FILE.ZIP", "x");
  const std::string command =
      "DOS_DRIVE_C='" + tree.path() +
      "' strace -f -qq -o /dev/null -E ASAN_OPTIONS=detect_leaks=0 -P '" +
      tree.Join("AREA") + "' -e trace=newfstatat -e inject=newfstatat:error=" +
      GetParam().host_error + ":when=" + std::to_string(GetParam().call) + " " +
      DOS_STOP_PROBE + " lookup 'C:\\AREA\\SUB\\FILE.ZIP'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), GetParam().dos_code);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, PathLookupError,
    testing::Values(LookupCase{"NothingFails", "EIO", 99, 0},
                    LookupCase{"NameEio", "EIO", 1, 161},
                    LookupCase{"NameEacces", "EACCES", 1, 5},
                    LookupCase{"KindEnoent", "ENOENT", 2, 3},
                    LookupCase{"KindEnotdir", "ENOTDIR", 2, 3},
                    LookupCase{"KindEio", "EIO", 2, 161},
                    LookupCase{"KindEacces", "EACCES", 2, 5},
                    LookupCase{"KindEnospc", "ENOSPC", 2, 101},
                    LookupCase{"KindEnomem", "ENOMEM", 2, 8}),
    [](const testing::TestParamInfo<LookupCase>& case_info) {
      return std::string(case_info.param.name);
    });

}  // namespace
