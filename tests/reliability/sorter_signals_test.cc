// Ctrl-Break (SIGINT, SIGTERM, SIGHUP, SIGQUIT) sent to Ordalyn at random
// moments while it sorts many areas: the listing being written is finished, the
// run ends with "^C" and exit code 255, and every listing is old or sorted.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/program_run.h"
#include "tests/reliability/sorter_invariants.h"

namespace reliability {
namespace {

constexpr int kSignalsSent = 52;
constexpr int kAreas = 40;
constexpr int kEntriesPerArea = 2000;

TEST(SorterSignals, CtrlBreakAtRandomMomentsFinishesTheListingInHand) {
  // On tmpfs: the tree is copied afresh for every signal.
  ScratchDir scratch("/dev/shm");
  const std::string pristine = scratch.Join("pristine");
  const std::string run = scratch.Join("run");
  const SorterTree tree = WriteManyAreaTree(pristine, kAreas, kEntriesPerArea);
  const TreeSnapshot before = Snapshot(pristine);
  const ProgramLaunch launch{ORDALYN_BINARY,
                             {},
                             run + "/" + tree.main_directory,
                             DriveEnvironment(tree, run)};

  // How long a whole run takes here (the shortest of three), to spread the
  // signals over it.
  auto whole_run = std::chrono::microseconds::max();
  for (int i = 0; i < 3; ++i) {
    RemoveTree(run);
    CopyTree(pristine, run);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunProgram(launch).exit_code, 0);
    whole_run = std::min(whole_run,
                         std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start));
  }

  std::mt19937 random(20261222);
  std::uniform_int_distribution<long> moment(0, whole_run.count());
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  std::map<std::string, int> outcomes;
  for (int i = 0; i < kSignalsSent; ++i) {
    const int signal_number = kSignals[i % 4];
    RemoveTree(run);
    CopyTree(pristine, run);
    RunningProgram program(launch);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(program.pid(), signal_number);
    const ProgramResult result = program.Wait();
    const TreeSnapshot after = Snapshot(run);
    if (!result.exited && result.signal == signal_number) {
      // Sent before the program could note it: the default action ended it
      // before it touched anything.
      EXPECT_TRUE(Differences(before, after).empty())
          << "killed by signal " << signal_number << " after a change";
      ++outcomes["ended before start"];
      continue;
    }
    for (const std::string& problem :
         CheckSorterRun(tree, before, after, result, std::nullopt, 0, true)) {
      ADD_FAILURE() << "signal " << signal_number << " ("
                    << strsignal(signal_number) << "): " << problem;
    }
    ++outcomes[SorterOutcome(result)];
  }
  std::cout << "RELIABILITY signals ordalyn sent=" << kSignalsSent << " (";
  const char* separator = "";
  for (const auto& [outcome, count] : outcomes) {
    std::cout << separator << outcome << ": " << count;
    separator = ", ";
  }
  std::cout << ")\n";
  EXPECT_GT(outcomes["ctrl-break"], kSignalsSent / 2);
}

}  // namespace
}  // namespace reliability
