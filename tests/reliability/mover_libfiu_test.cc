// The scripted mover under libfiu (fiu-run -x): opens and reads failing at
// random, with the errnos libfiu picks for them, over the sessions that
// rename, copy and overwrite. A cross-check of the preload shim's sweeps:
// every run ends with each file complete in one directory and no line lost.
// Each run has a seed, printed with the figures and with every broken
// invariant, and RELIABILITY_SEED=N runs it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "tests/reliability/fault_run.h"
#include "tests/reliability/libfiu_run.h"
#include "tests/reliability/mover_session.h"

namespace reliability {
namespace {

constexpr int kRunsPerLayout = 20;

TEST(MoverLibfiu, RandomOpenAndReadFailures) {
  if (!std::filesystem::exists(kFiuRun))
    GTEST_SKIP() << "fiu-utils is not installed";
  const InjectedFault random_faults{0, std::string(kRandomFaults),
                                    "opens and reads"};
  const unsigned first_seed = FirstRunSeed();
  unsigned seed = first_seed;
  std::map<std::string, int> outcomes;
  for (MoverLayout layout : {MoverLayout::kSample, MoverLayout::kOverwrite}) {
    MoverSession session("/tmp", "/dev/shm", layout);
    for (int i = 0; i < kRunsPerLayout; ++i) {
      session.Reset();
      const LibfiuRun fiu = LibfiuRunOfSeed(seed++);
      // fiu-run starts the mover: its own arguments come first.
      std::vector<std::string> leading = fiu.arguments;
      leading.push_back(TRAVIK_SCRIPTED);
      const MoverEnd end = session.Run(kFiuRun, fiu.environment, leading);
      // libfiu cannot tell the mover's reads from the test program's own:
      // when the read of the key file fails, travik_scripted ends before the
      // mover starts, saying so, with nothing touched.
      if (end.result.errors.find("travik_scripted: cannot read") !=
          std::string::npos) {
        EXPECT_TRUE(session.Untouched());
        ++outcomes["key file unreadable"];
        continue;
      }
      const auto problems =
          session.Check(session.Snapshot(), end, random_faults, 0, false);
      std::string text;
      for (const std::string& problem : problems) text += "\n  " + problem;
      EXPECT_TRUE(problems.empty())
          << Describe(fiu) << ", " << MoverOutcome(end) << text;
      ++outcomes[MoverOutcome(end)];
    }
  }
  std::cout << "RELIABILITY libfiu travik runs=" << 2 * kRunsPerLayout
            << " seeds=" << first_seed << ".." << seed - 1 << " (";
  const char* separator = "";
  for (const auto& [outcome, count] : outcomes) {
    std::cout << separator << outcome << ": " << count;
    separator = ", ";
  }
  std::cout << ")\n";
}

}  // namespace
}  // namespace reliability
