// Ordalyn under libfiu (fiu-run -x): opens and reads failing at random, with
// the errnos libfiu picks for them. A cross-check of the preload shim's
// sweeps with the well-known tool, which fails calls by chance rather than
// one chosen call: every run still ends with a listing old or sorted and
// nothing else changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/program_run.h"
#include "tests/reliability/sorter_invariants.h"

namespace reliability {
namespace {

constexpr int kRuns = 40;
constexpr const char* kFiuRun = "/usr/bin/fiu-run";

TEST(SorterLibfiu, RandomOpenAndReadFailures) {
  if (!std::filesystem::exists(kFiuRun))
    GTEST_SKIP() << "fiu-utils is not installed";
  ScratchDir scratch;
  const std::string pristine = scratch.Join("pristine");
  const std::string run = scratch.Join("run");
  const SorterTree tree = WriteSampleSorterTree(pristine);
  const TreeSnapshot before = Snapshot(pristine);
  const InjectedFault random_faults{0, std::string(kRandomFaults),
                                    "opens and reads"};
  std::map<std::string, int> outcomes;
  for (int i = 0; i < kRuns; ++i) {
    RemoveTree(run);
    CopyTree(pristine, run);
    ProgramSpec spec{
        kFiuRun,
        {"-x", "-c", "enable_random name=posix/io/oc/open,probability=0.03",
         "-c", "enable_random name=posix/io/rw/read,probability=0.03",
         ORDALYN_BINARY},
        run + "/" + tree.main_directory,
        DriveEnvironment(tree, run)};
    // A sanitizer build must accept the preloads ahead of its runtime.
    spec.environment.emplace_back("ASAN_OPTIONS",
                                  "verify_asan_link_order=0:detect_leaks=0");
    const ProgramResult result = RunProgram(spec);
    for (const std::string& problem : CheckSorterRun(
             tree, before, Snapshot(run), result, random_faults, 0, false)) {
      ADD_FAILURE() << "run " << i << ": " << problem;
    }
    ++outcomes[SorterOutcome(result)];
  }
  std::cout << "RELIABILITY libfiu ordalyn runs=" << kRuns << " (";
  const char* separator = "";
  for (const auto& [outcome, count] : outcomes) {
    std::cout << separator << outcome << ": " << count;
    separator = ", ";
  }
  std::cout << ")\n";
}

}  // namespace
}  // namespace reliability
