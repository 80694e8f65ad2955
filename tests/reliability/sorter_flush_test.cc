// Ordalyn's rewrites under strace: every listing it replaces is flushed
// after its last write and before its rename, and its directory after the
// rename.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/flush_order.h"
#include "tests/reliability/program_run.h"
#include "tests/reliability/sorter_invariants.h"
#include "tests/reliability/strace_run.h"

namespace reliability {
namespace {

TEST(SorterFlushOrder, ListingFlushedBeforeItsRenameDirectoryAfter) {
  if (!std::filesystem::exists(kStrace))
    GTEST_SKIP() << "strace is not installed";
  ScratchDir scratch;
  const std::string run = scratch.Join("run");
  const std::string log = scratch.Join("strace.log");
  const SorterTree tree = WriteSampleSorterTree(run);
  std::vector<std::string> arguments =
      StraceArguments(log, kFlushOrderSyscalls);
  arguments.push_back(ORDALYN_BINARY);
  std::vector<std::pair<std::string, std::string>> environment =
      DriveEnvironment(tree, run);
  // A sanitizer build's leak check cannot run under a tracer.
  environment.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
  const ProgramResult result = RunProgram(
      {kStrace, arguments, run + "/" + tree.main_directory, environment});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  int placed = 0;
  for (const std::string& problem : FlushOrderProblems(log, {run}, &placed)) {
    ADD_FAILURE() << problem;
  }
  // Four listings of the sample have four entries or more, out of order.
  EXPECT_EQ(placed, 4);
}

}  // namespace
}  // namespace reliability
