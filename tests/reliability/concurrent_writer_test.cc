// A BBS node appending upload lines while the programs work: Ordalyn
// sorting several areas, the scripted Travik copying a batch across file
// systems and writing back its source listing. Every line the node wrote
// must be in its listing at the end, but for the one window no check can
// close: a line that lands between a rewrite's last look at the listing and
// its rename. The node writes one line to a listing at a time, so such a
// window costs a listing at most one line; any more is a rewrite that did
// not see the node's lines. The node writes at random moments (seeded, the
// seeds printed); the runs give the figures of lines lost.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/libfiu_run.h"
#include "tests/reliability/mover_session.h"
#include "tests/reliability/node_writer.h"
#include "tests/reliability/program_run.h"
#include "tests/reliability/reference_listing.h"
#include "tests/reliability/sorter_invariants.h"

namespace reliability {
namespace {

constexpr int kSorterRuns = 12;
constexpr int kAreas = 6;
constexpr int kEntriesPerArea = 20000;
constexpr int kMoverRuns = 12;
constexpr std::chrono::microseconds kMostPause{1500};

struct Tally {
  long written = 0;
  long lost = 0;
  long runs_losing = 0;
};

// The node's lines lost in each listing; a listing that lost more than one
// fails the test.
long CountLost(const NodeWriter& node, const std::vector<std::string>& listings,
               const std::string& run_name, Tally* tally) {
  long lost = 0;
  for (std::size_t a = 0; a < listings.size(); ++a) {
    const long here = LinesLost(node.written()[a], ReadFile(listings[a]));
    EXPECT_LE(here, 1) << run_name << ": " << here << " of the "
                       << node.written()[a].size()
                       << " lines the node wrote to " << listings[a]
                       << " are lost";
    lost += here;
    tally->written += static_cast<long>(node.written()[a].size());
  }
  tally->lost += lost;
  if (lost > 0) ++tally->runs_losing;
  return lost;
}

// The window is microseconds in runs of a tenth of a second: a line lost in
// most runs is a rewrite or an append that misses lines, not the window.
void Report(const std::string& program, int runs, unsigned first_seed,
            const Tally& tally) {
  EXPECT_LE(tally.runs_losing, runs / 2)
      << program << ": lines lost in " << tally.runs_losing << " of " << runs
      << " runs";
  std::cout << "RELIABILITY concurrent " << program << " runs=" << runs
            << " seeds=" << first_seed << ".." << first_seed + runs - 1
            << " lines_written=" << tally.written
            << " lines_lost=" << tally.lost
            << " runs_losing_lines=" << tally.runs_losing << '\n';
}

TEST(ConcurrentWriter, NodeAppendsWhileOrdalynSorts) {
  ScratchDir scratch;
  const std::string pristine = scratch.Join("pristine");
  const std::string run = scratch.Join("run");
  const SorterTree tree = WriteManyAreaTree(pristine, kAreas, kEntriesPerArea);
  std::vector<std::string> listings;
  for (const SorterArea& area : tree.areas) {
    listings.push_back(run + "/" + area.listing);
  }
  const ProgramLaunch spec{ORDALYN_BINARY,
                           {},
                           run + "/" + tree.main_directory,
                           DriveEnvironment(tree, run)};
  const unsigned first_seed = FirstRunSeed();
  Tally tally;
  for (int i = 0; i < kSorterRuns; ++i) {
    RemoveTree(run);
    CopyTree(pristine, run);
    NodeWriter node(listings, first_seed + i, kMostPause);
    const ProgramResult result = RunProgram(spec);
    node.Stop();
    EXPECT_EQ(result.exit_code, 0) << Describe(result) << result.output;
    const std::string run_name = "seed " + std::to_string(first_seed + i);
    CountLost(node, listings, run_name, &tally);
    // The listing's own lines are all there too, whatever the node did.
    for (std::size_t a = 0; a < listings.size(); ++a) {
      EXPECT_EQ(LinesLost(ReferenceLines(tree.areas[a].old_bytes,
                                         EndTest::kBeforeEachLine),
                          ReadFile(listings[a])),
                0)
          << tree.areas[a].listing << ", " << run_name;
    }
  }
  Report("ordalyn", kSorterRuns, first_seed, tally);
}

class ConcurrentMover : public ::testing::TestWithParam<MoverLayout> {};

TEST_P(ConcurrentMover, NodeAppendsDuringASession) {
  MoverSession session("/tmp", "/dev/shm", GetParam());
  const unsigned first_seed = FirstRunSeed();
  Tally tally;
  for (int i = 0; i < kMoverRuns; ++i) {
    session.Reset();
    std::vector<std::string> listings;
    for (const MoverArea& area : session.areas()) {
      listings.push_back(session.HostPath(area.listing));
    }
    NodeWriter node(listings, first_seed + i, kMostPause);
    std::unique_ptr<RunningProgram> program = session.Start(TRAVIK_SCRIPTED);
    const MoverEnd end = session.Finish(*program);
    node.Stop();
    EXPECT_EQ(end.result.exit_code, 0) << MoverOutcome(end);
    CountLost(node, listings, "seed " + std::to_string(first_seed + i), &tally);
  }
  Report(GetParam() == MoverLayout::kSample ? "travik-Sample"
                                            : "travik-ManyLargeFiles",
         kMoverRuns, first_seed, tally);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ConcurrentMover,
                         ::testing::Values(MoverLayout::kSample,
                                           MoverLayout::kManyLargeFiles),
                         [](const auto& test) {
                           return test.param == MoverLayout::kSample
                                      ? std::string("Sample")
                                      : std::string("ManyLargeFiles");
                         });

}  // namespace
}  // namespace reliability
