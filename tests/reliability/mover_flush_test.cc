// The scripted Travik under strace: the listing it writes back and every
// file it copies across file systems are flushed after their last write and
// before they are renamed into place, and their directories after.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/reliability/flush_order.h"
#include "tests/reliability/mover_session.h"
#include "tests/reliability/strace_run.h"

namespace reliability {
namespace {

TEST(MoverFlushOrder, WrittenFilesFlushedBeforeTheirRenameDirectoriesAfter) {
  if (!std::filesystem::exists(kStrace))
    GTEST_SKIP() << "strace is not installed";
  MoverSession session("/tmp", "/dev/shm", MoverLayout::kSample);
  const ScratchDir logs;
  const std::string log = logs.Join("strace.log");
  std::vector<std::string> leading = StraceArguments(log, kFlushOrderSyscalls);
  leading.push_back(TRAVIK_SCRIPTED);
  // A sanitizer build's leak check cannot run under a tracer.
  const MoverEnd end =
      session.Run(kStrace, {{"ASAN_OPTIONS", "detect_leaks=0"}}, leading);
  ASSERT_EQ(end.result.exit_code, 0);
  int placed = 0;
  for (const std::string& problem :
       FlushOrderProblems(log, session.Roots(), &placed)) {
    ADD_FAILURE() << problem;
  }
  // The source listing written back, KEEN.ZIP and BIG.BIN copied (the empty
  // EMPTY.DAT has nothing to flush).
  EXPECT_GE(placed, 3);
}

}  // namespace
}  // namespace reliability
