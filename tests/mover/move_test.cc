// Whole sessions: files marked in one area move to another, the listings
// follow, and nothing is lost or listed twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mover/bbs_tree.h"
#include "tests/mover/flow_keys.h"

namespace mover_test {
namespace {

const std::string kDoom = EntryLine("DOOM.ZIP", " 12-01-93  Doom, shareware");
const std::string kQuake = EntryLine("QUAKE.ZIP", " 06-22-96  Quake demo");
const std::string kKeen = EntryLine("KEEN.ZIP", " 04-01-91  Commander Keen");
const std::string kPkzip = EntryLine("PKZIP.EXE", " 02-01-93  Archiver");

// Two areas on drive C: (one file system) or the second on drive E:.
class TwoAreas : public ::testing::Test {
 protected:
  void Build(const std::string& utilities_directory) {
    tree_.WriteAreaFile({{"Games", "C:\\FILES\\GAMES"},
                         {"Utilities", utilities_directory}});
    tree_.WriteFile(kGamesListing,
                    Lines({"Games of the month", kDoom, kQuake, kKeen}));
    tree_.WriteFile(utilities_ + "SFFILES.BBS",
                    Lines({"Utilities", kPkzip}));
    tree_.WriteFile("C:\\FILES\\GAMES\\DOOM.ZIP", "doom bytes");
    tree_.WriteFile("C:\\FILES\\GAMES\\QUAKE.ZIP", "quake bytes");
    tree_.WriteFile("C:\\FILES\\GAMES\\KEEN.ZIP", "keen bytes");
    tree_.WriteFile(utilities_ + "PKZIP.EXE", "pkzip bytes");
  }
  void SetUp() override {
    utilities_ = "C:\\FILES\\UTILS\\";
    Build("C:\\FILES\\UTILS");
  }

  static constexpr const char* kGamesListing = "C:\\FILES\\GAMES\\SFFILES.BBS";
  BbsTree tree_;
  std::string utilities_;
};

// Start, source Games, mark DOOM and KEEN, target Utilities, leave, end.
std::string MoveDoomAndKeenToUtilities() {
  return KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1, 3}) +
         PickItem(2) + "n" + "n";
}

TEST_F(TwoAreas, MovesTwoFilesAndBack) {
  RunResult run = tree_.Run(MoveDoomAndKeenToUtilities());
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            Lines({"Games of the month", kQuake}));
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            Lines({"Utilities", kPkzip, kDoom, kKeen}));
  EXPECT_EQ(tree_.ReadFile(utilities_ + "DOOM.ZIP"), "doom bytes");
  EXPECT_EQ(tree_.ReadFile(utilities_ + "KEEN.ZIP"), "keen bytes");
  EXPECT_FALSE(tree_.Exists("C:\\FILES\\GAMES\\DOOM.ZIP"));
  EXPECT_FALSE(tree_.Exists("C:\\FILES\\GAMES\\KEEN.ZIP"));
  EXPECT_EQ(run.transcript.keys_left, 0u);

  // And back: source Utilities (item 2), DOOM and KEEN are items 2 and 3,
  // target Games (item 1).
  run = tree_.Run(KeyScript({Keys::Enter}) + PickItem(2) + MarkItems({2, 3}) +
                  PickItem(1) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            Lines({"Utilities", kPkzip}));
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            Lines({"Games of the month", kQuake, kDoom, kKeen}));
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\GAMES\\DOOM.ZIP"), "doom bytes");
  EXPECT_EQ(tree_.Names("C:\\FILES\\GAMES"),
            (std::vector<std::string>{"DOOM.ZIP", "KEEN.ZIP", "QUAKE.ZIP",
                                      "SFFILES.BBS"}));
  EXPECT_EQ(tree_.Names("C:\\FILES\\UTILS"),
            (std::vector<std::string>{"PKZIP.EXE", "SFFILES.BBS"}));
}

}  // namespace
}  // namespace mover_test
