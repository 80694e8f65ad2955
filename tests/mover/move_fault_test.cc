// One failure at a chosen step of a move: whatever it hits, the file being
// moved is complete in one directory and listed in that directory's
// listing (in both, when its source could not be erased). The failure is
// made by the preload shim of the reliability tests, scoped to one host
// file and one kind of call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/mover/bbs_tree.h"
#include "tests/mover/flow_keys.h"
#include "tests/mover/sample_entries.h"
#include "tests/support/bbs_records.h"

namespace mover_test {
namespace {

using test_support::CrLfLines;

constexpr const char* kGames = "C:\\FILES\\GAMES\\";
constexpr const char* kUtilities = "E:\\UTILS\\";

struct Fault {
  std::string dos_path;   // the one file whose calls count
  std::string functions;  // the calls that count, separated by ','
  int error_number;
};

// DOOM.ZIP moves from Games on C: to Utilities on E:, another file system,
// so it is copied.
class MoveFault : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory("/dev/shm")) {
      GTEST_SKIP() << "no /dev/shm for a second file system";
    }
    tree_.AddDrive('E', "/dev/shm");
    tree_.WriteAreaFile(
        {{"Games", "C:\\FILES\\GAMES"}, {"Utilities", "E:\\UTILS"}});
    tree_.WriteFile(Games("SFFILES.BBS"), kGamesListing);
    tree_.WriteFile(Utilities("SFFILES.BBS"), kUtilitiesListing);
    tree_.WriteFile(Games("DOOM.ZIP"), "doom bytes");
    tree_.WriteFile(Games("QUAKE.ZIP"), "quake bytes");
    tree_.WriteFile(Utilities("PKZIP.EXE"), "pkzip bytes");
  }

  static std::string Games(const std::string& name) { return kGames + name; }
  static std::string Utilities(const std::string& name) {
    return kUtilities + name;
  }

  // Start, source Games, mark DOOM, target Utilities, then the given keys.
  RunResult RunWithFault(const Fault& fault, const std::string& keys) const {
    RunOptions options;
    options.environment = {
        "LD_PRELOAD=" FAULT_SHIM,
        "FAULT_SHIM_SCOPE=" + tree_.HostPath(fault.dos_path),
        "FAULT_SHIM_ONLY=" + fault.functions,
        "FAULT_SHIM_AT=1",
        "FAULT_SHIM_ERRNO=" + std::to_string(fault.error_number),
        // A sanitized build's runtime would insist on coming first.
        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
    };
    return tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1}) +
                         PickItem(2) + keys,
                     options);
  }

  static bool ScreenShows(const RunResult& run, const std::string& row) {
    const std::vector<ScreenShot>& screens = run.transcript.key_screens;
    return std::ranges::any_of(
        screens, [&](const ScreenShot& shot) { return shot.Row(1) == row; });
  }

  const std::string kGamesListing =
      CrLfLines({"Games of the month", kDoom, kQuake});
  const std::string kUtilitiesListing = CrLfLines({"Utilities", kPkzip});
  BbsTree tree_;
};

// The copy is in place but its line cannot be appended: the copy goes
// again, and the file stays where the untouched source listing lists it.
TEST_F(MoveFault, LineThatCannotBeAppendedTakesTheCopyBack) {
  const RunResult run =
      RunWithFault({Utilities("SFFILES.BBS"), "write", EIO}, "");
  EXPECT_EQ(run.exit_code, 160);
  EXPECT_EQ(tree_.ReadFile(Games("DOOM.ZIP")), "doom bytes");
  EXPECT_EQ(tree_.ReadFile(Games("SFFILES.BBS")), kGamesListing);
  EXPECT_EQ(tree_.ReadFile(Utilities("SFFILES.BBS")), kUtilitiesListing);
  EXPECT_EQ(tree_.Names(kUtilities),
            (std::vector<std::string>{"PKZIP.EXE", "SFFILES.BBS"}));
}

// The copy is in place and listed, and the source cannot be erased: the
// file is complete in both directories and listed in both listings.
TEST_F(MoveFault, SourceThatCannotBeErasedLeavesTheFileListedInBoth) {
  const RunResult run = RunWithFault({Games("DOOM.ZIP"), "unlink", EACCES}, "");
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_EQ(tree_.ReadFile(Games("DOOM.ZIP")), "doom bytes");
  EXPECT_EQ(tree_.ReadFile(Utilities("DOOM.ZIP")), "doom bytes");
  EXPECT_EQ(tree_.ReadFile(Games("SFFILES.BBS")), kGamesListing);
  EXPECT_EQ(tree_.ReadFile(Utilities("SFFILES.BBS")),
            CrLfLines({"Utilities", kPkzip, kDoom}));
}

// The existence test's file is closed before anything moves: a close that
// fails stops the run with both directories as they were.
TEST_F(MoveFault, ExistenceTestThatCannotBeClosedMovesNothing) {
  tree_.WriteFile(Utilities("DOOM.ZIP"), "old doom");
  const RunResult run =
      RunWithFault({Utilities("DOOM.ZIP"), "close", EIO}, "y");
  EXPECT_EQ(run.exit_code, 160);
  EXPECT_EQ(tree_.ReadFile(Games("DOOM.ZIP")), "doom bytes");
  EXPECT_EQ(tree_.ReadFile(Utilities("DOOM.ZIP")), "old doom");
  EXPECT_EQ(tree_.ReadFile(Games("SFFILES.BBS")), kGamesListing);
  EXPECT_EQ(tree_.ReadFile(Utilities("SFFILES.BBS")), kUtilitiesListing);
}

// The move is made when the replaced file's old version cannot be erased:
// it stays beside the new one, a message names it, and the run goes on.
TEST_F(MoveFault, ReplacedFileThatCannotBeErasedStaysAndIsNamed) {
  tree_.WriteFile(Utilities("DOOM.ZIP"), "old doom");
  const RunResult run =
      RunWithFault({Utilities("DOOM.ZIP.travik-replaced"), "unlink", EACCES},
                   "y" + KeyScript({Keys::Enter}) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.transcript.keys_left, 0u);
  EXPECT_TRUE(ScreenShows(
      run, Padded("DOOM.ZIP.travik-replaced could not be erased, DOS error "
                  "5.")));
  EXPECT_EQ(tree_.ReadFile(Utilities("DOOM.ZIP")), "doom bytes");
  EXPECT_EQ(tree_.ReadFile(Utilities("DOOM.ZIP.travik-replaced")), "old doom");
  EXPECT_FALSE(tree_.Exists(Games("DOOM.ZIP")));
  EXPECT_EQ(tree_.ReadFile(Utilities("SFFILES.BBS")),
            CrLfLines({"Utilities", kPkzip, kDoom}));
  EXPECT_EQ(tree_.ReadFile(Games("SFFILES.BBS")),
            CrLfLines({"Games of the month", kQuake}));
}

}  // namespace
}  // namespace mover_test
