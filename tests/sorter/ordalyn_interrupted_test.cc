// A signal that interrupts the creation of the new listing's scratch file
// (strace makes that one call fail with EINTR): the creation is made again
// with a fresh name, and the run ends as it would have without the signal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/sorter/ordalyn_run.h"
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

class OrdalynInterrupted : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "strace is missing or cannot trace here";
    tree_.WriteFile("BBS/SFFAREA.DAT",
                    test_support::AreaRecordBytes({.directory = "C:\\A1"}));
    tree_.WriteFile("A1/SFFILES.BBS", kUnsorted);
  }
  ordalyn_test::RunResult Run(const std::vector<std::string>& options) {
    // LeakSanitizer cannot work in a traced process.
    std::vector<std::string> wrapper = {"strace",
                                        "-f",
                                        "-qq",
                                        "-o",
                                        tree_.Join("openat.log"),
                                        "-E",
                                        "ASAN_OPTIONS=detect_leaks=0",
                                        "-e",
                                        "trace=openat"};
    wrapper.insert(wrapper.end(), options.begin(), options.end());
    wrapper.push_back("--");
    return ordalyn_test::RunOrdalyn(tree_.Join("BBS"), tree_.path(), nullptr, 0,
                                    wrapper);
  }
  // The number of the openat call that creates the scratch file (the one
  // with O_EXCL) in a run without faults.
  int ScratchCreation() {
    EXPECT_EQ(Run({}).exit_code, 0);
    tree_.WriteFile("A1/SFFILES.BBS", kUnsorted);
    std::ifstream log(tree_.Join("openat.log"));
    int call = 0;
    for (std::string line; std::getline(log, line);) {
      if (line.find("openat(") == std::string::npos) continue;
      ++call;
      if (line.find("O_EXCL") != std::string::npos) return call;
    }
    return 0;
  }
  test_support::ScratchTree tree_;
};

TEST_F(OrdalynInterrupted, ScratchFileCreationIsMadeAgain) {
  const int call = ScratchCreation();
  ASSERT_GT(call, 0);
  const ordalyn_test::RunResult result =
      Run({"-e", "inject=openat:error=EINTR:when=" + std::to_string(call)});
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(tree_.ReadFile("A1/SFFILES.BBS"), kSorted);
  EXPECT_EQ(tree_.Listing("A1"), "SFFILES.BBS");
}

}  // namespace
