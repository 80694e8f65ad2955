// Ordalyn under libfiu (fiu-run -x): opens and reads failing at random. A
// cross-check of the preload shim's sweeps with the well-known tool, which
// fails calls by chance rather than one chosen call: every run still ends
// with a listing old or sorted and nothing else changed. Each run has a
// seed, printed with the figures and with every broken invariant, and
// RELIABILITY_SEED=N runs it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/libfiu_run.h"
#include "tests/reliability/program_run.h"
#include "tests/reliability/sorter_invariants.h"

namespace reliability {
namespace {

constexpr int kRuns = 40;

class SorterLibfiu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kFiuRun))
      GTEST_SKIP() << "fiu-utils is not installed";
    tree_ = WriteSampleSorterTree(pristine_);
    before_ = Snapshot(pristine_);
  }

  // One run on a fresh copy of the sample tree; the tree after it.
  ProgramResult Run(const LibfiuRun& fiu, TreeSnapshot* after) {
    RemoveTree(run_);
    CopyTree(pristine_, run_);
    ProgramLaunch launch{kFiuRun, fiu.arguments,
                         run_ + "/" + tree_.main_directory,
                         DriveEnvironment(tree_, run_)};
    launch.args.push_back(ORDALYN_BINARY);
    launch.environment.insert(launch.environment.end(), fiu.environment.begin(),
                              fiu.environment.end());
    const ProgramResult result = RunProgram(launch);
    *after = Snapshot(run_);
    return result;
  }

  ScratchDir scratch_;
  const std::string pristine_ = scratch_.Join("pristine");
  const std::string run_ = scratch_.Join("run");
  SorterTree tree_;
  TreeSnapshot before_;
};

TEST_F(SorterLibfiu, RandomOpenAndReadFailures) {
  const InjectedFault random_faults{0, std::string(kRandomFaults),
                                    "opens and reads"};
  const unsigned first_seed = FirstRunSeed();
  std::map<std::string, int> outcomes;
  for (int i = 0; i < kRuns; ++i) {
    const LibfiuRun fiu = LibfiuRunOfSeed(first_seed + i);
    TreeSnapshot after;
    const ProgramResult result = Run(fiu, &after);
    for (const std::string& problem : CheckSorterRun(
             tree_, before_, after, result, random_faults, 0, false)) {
      ADD_FAILURE() << Describe(fiu) << ": " << problem;
    }
    ++outcomes[SorterOutcome(result)];
  }
  std::cout << "RELIABILITY libfiu ordalyn runs=" << kRuns
            << " seeds=" << first_seed << ".." << first_seed + kRuns - 1
            << " (";
  const char* separator = "";
  for (const auto& [outcome, count] : outcomes) {
    std::cout << separator << outcome << ": " << count;
    separator = ", ";
  }
  std::cout << ")\n";
}

// A seed replays its run: the same calls fail with the same errno, so the
// output, the exit code and the tree come out the same. Checked on the first
// seed whose run was stopped by a failure.
TEST_F(SorterLibfiu, SameSeedSameRun) {
  const unsigned first_seed = FirstRunSeed();
  for (unsigned seed = first_seed; seed < first_seed + kRuns; ++seed) {
    const LibfiuRun fiu = LibfiuRunOfSeed(seed);
    TreeSnapshot first_tree;
    const ProgramResult first = Run(fiu, &first_tree);
    if (first.exit_code == 0) continue;
    TreeSnapshot second_tree;
    const ProgramResult second = Run(fiu, &second_tree);
    EXPECT_EQ(second.exit_code, first.exit_code) << Describe(fiu);
    EXPECT_EQ(second.output, first.output) << Describe(fiu);
    EXPECT_TRUE(Differences(first_tree, second_tree).empty()) << Describe(fiu);
    return;
  }
  ADD_FAILURE() << "no run of seeds " << first_seed << ".."
                << first_seed + kRuns - 1 << " was stopped by a failure";
}

}  // namespace
}  // namespace reliability
