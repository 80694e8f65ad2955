// Ordalyn's run over SFFAREA.DAT: which areas it visits, what it says, how
// it ends.
#include "tests/sorter/ordalyn_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace {

using test_support::AreaSetup;
using test_support::CrLfLines;

constexpr std::string_view kWorking = " Working on Sffiles.BBS in this dir: ";

// Four entries in descending order: with three, the listing would be left unsorted and the tests
// could not tell a visited area from one passed over.
const std::string kUnsorted = CrLfLines(
    {"Header", "D.ZIP            ,  4 Fourth", "C.ZIP            ,  3 Third",
     "B.ZIP            ,  2 Second", "A.ZIP            ,  1 First"});
const std::string kSorted = CrLfLines(
    {"Header", "A.ZIP            ,  1 First", "B.ZIP            ,  2 Second",
     "C.ZIP            ,  3 Third", "D.ZIP            ,  4 Fourth"});

// Writes the area file and runs ordalyn over it. Listings are up to each test, since a missing one
// is a case of its own.
class RunTest : public testing::Test {
 protected:
  void WriteAreas(const std::vector<AreaSetup>& areas) {
    tree_.WriteFile("BBS/SFFAREA.DAT", test_support::AreaFileBytes(areas));
  }
  ordalyn_test::RunResult Run(
      const ordalyn_test::OutputWatch& watch = nullptr) {
    return ordalyn_test::RunOrdalyn(tree_.Join("BBS"), tree_.path(), watch);
  }
  test_support::ScratchTree tree_;
};

TEST_F(RunTest, AMissingListingEndsTheRun) {
  WriteAreas({{.directory = "C:\\A1"},
              {.directory = "C:\\A2\\"},
              {.directory = "C:\\A3"}});
  tree_.WriteFile("A1/SFFILES.BBS", kUnsorted);
  tree_.MakeDirectory("A2");
  // This listing is unsorted and could be sorted, so finding its old bytes afterwards shows that
  // the run stopped at A2.
  tree_.WriteFile("A3/SFFILES.BBS", kUnsorted);
  const ordalyn_test::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 0);
  // A2 is announced before its listing is looked for, so its line comes ahead of the error. The
  // error line ends with a bell, and A3 is not announced at all.
  EXPECT_EQ(result.output, std::string(kWorking) + "C:\\A1\\\n" +
                               std::string(kWorking) + "C:\\A2\\\n" +
                               " Error !  Sffiles.BBS not found !\a\n");
  EXPECT_EQ(tree_.ReadFile("A1/SFFILES.BBS"), kSorted);
  EXPECT_EQ(tree_.ReadFile("A3/SFFILES.BBS"), kUnsorted);
  EXPECT_TRUE(tree_.Names("A2").empty());
}

TEST_F(RunTest, InactiveAreasArePassedOver) {
  // Both 1 and 255 must count as inactive, so the flag is not tested for the value 1 alone.
  WriteAreas({{.directory = "C:\\A1", .inactive = 1},
              {.directory = "C:\\A2"},
              {.directory = "C:\\A3", .inactive = 255}});
  for (const char* area : {"A1", "A2", "A3"})
    tree_.WriteFile(std::string(area) + "/SFFILES.BBS", kUnsorted);
  const ordalyn_test::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, std::string(kWorking) + "C:\\A2\\\n");
  EXPECT_EQ(tree_.ReadFile("A1/SFFILES.BBS"), kUnsorted);
  EXPECT_EQ(tree_.ReadFile("A2/SFFILES.BBS"), kSorted);
  EXPECT_EQ(tree_.ReadFile("A3/SFFILES.BBS"), kUnsorted);
}

TEST_F(RunTest, AMissingAreaFileIsReported) {
  // The directory has to exist even without an area file: the child changes into it before the
  // exec and would otherwise exit with 126.
  tree_.MakeDirectory("BBS");
  const ordalyn_test::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            " Error !  Sffarea.Dat not found !  Are you in the main Sf "
            "directory ?\a\n");
}

// Scratch files that killed runs left beside a listing are removed when
// the next run writes there; one of a program still running stays, and so
// does the file a move set aside.
TEST_F(RunTest, ScratchFilesOfEndedRunsAreRemoved) {
  // Yields the number of a process that has ended. The waitpid is needed because a child that has
  // exited but was not waited for still counts as an existing process.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  // The test's own process stands for the program still running, as it is sure to live until the
  // run is over.
  const std::string running =
      ".SFFILES.BBS.travik-" + std::to_string(::getpid()) + ".Ij56Kl";
  WriteAreas({{.directory = "C:\\A1"}});
  tree_.WriteFile("A1/SFFILES.BBS", kUnsorted);
  // The first three go: one with the number of an ended process and two with no process number, of
  // which one belongs to another file, GAME.ZIP. The last two have to stay.
  for (const std::string& name :
       {".SFFILES.BBS.ordalyn-" + std::to_string(ended) + ".Ab12Cd",
        std::string(".SFFILES.BBS.Mn78Op"), std::string(".GAME.ZIP.Qr90St"),
        running, std::string("GAME.ZIP.travik-replaced")}) {
    tree_.WriteFile("A1/" + name, "partial");
  }
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(tree_.ReadFile("A1/SFFILES.BBS"), kSorted);
  EXPECT_EQ(tree_.Names("A1"),
            (std::set<std::string>{running, "GAME.ZIP.travik-replaced",
                                   "SFFILES.BBS"}));
}

TEST_F(RunTest, AnEmptyAreaFileWritesNothing) {
  WriteAreas({});
  const ordalyn_test::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
}

TEST_F(RunTest, LongDirectoriesAreUsedWhole) {
  // 55 characters with the backslash, and 60 without one.
  const std::string dir55 =
      "C:\\" + std::string(30, 'L') + "\\" + std::string(20, 'M') + "\\";
  // 3 + 30 + 1 + 26 = 60 characters; the run adds the backslash, so the path it prints has 61.
  const std::string dir60 =
      "C:\\" + std::string(30, 'L') + "\\" + std::string(26, 'N');
  ASSERT_EQ(dir55.size(), 55u);
  ASSERT_EQ(dir60.size(), 60u);
  WriteAreas({{.directory = dir55}, {.directory = dir60}});
  const std::string host55 = std::string(30, 'L') + "/" + std::string(20, 'M');
  const std::string host60 = std::string(30, 'L') + "/" + std::string(26, 'N');
  tree_.WriteFile(host55 + "/SFFILES.BBS", kUnsorted);
  tree_.WriteFile(host60 + "/SFFILES.BBS", kUnsorted);
  const ordalyn_test::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, std::string(kWorking) + dir55 + "\n" +
                               std::string(kWorking) + dir60 + "\\\n");
  EXPECT_EQ(tree_.ReadFile(host55 + "/SFFILES.BBS"), kSorted);
  EXPECT_EQ(tree_.ReadFile(host60 + "/SFFILES.BBS"), kSorted);
}

TEST_F(RunTest, DirectoriesAndListingsAreFoundWhateverTheirCase) {
  // The case differs in both directions: a lower-case area for upper-case host names, then an
  // upper-case area for mixed and lower-case ones. The name checks below make sure that the
  // listing keeps its host spelling and gains no second file beside it.
  WriteAreas({{.directory = "c:\\files\\upload"}, {.directory = "C:\\MISC"}});
  tree_.WriteFile("FILES/UPLOAD/SFFILES.BBS", kUnsorted);
  tree_.WriteFile("Misc/sffiles.bbs", kUnsorted);
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(tree_.ReadFile("FILES/UPLOAD/SFFILES.BBS"), kSorted);
  EXPECT_EQ(tree_.ReadFile("Misc/sffiles.bbs"), kSorted);
  EXPECT_EQ(tree_.Names("FILES/UPLOAD"), std::set<std::string>{"SFFILES.BBS"});
  EXPECT_EQ(tree_.Names("Misc"), std::set<std::string>{"sffiles.bbs"});
}

// The real program under a memory limit: the big listing is named and left
// as it was, the next one is sorted with the memory given back.
TEST_F(RunTest, AListingThatDoesNotFitIsLeftAndTheRunGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  WriteAreas({{.directory = "C:\\BIG"}, {.directory = "C:\\SMALL"}});
  std::string big;
  // Each line has 17 + 46 + 2 = 65 bytes, so the listing comes to 32,500,000 bytes, more than the
  // limit of 24 MiB (25,165,824) even before any bookkeeping.
  for (int n = 0; n < 500'000; ++n) {
    std::string name = "BIG" + std::to_string(n % 977) + ".ZIP";
    // Pads the name so that the comma falls in column 18, as in the other entries.
    name.resize(17, ' ');
    big += name + ",  1 12-01-94 A file that takes room in memory\r\n";
  }
  tree_.WriteFile("BIG/SFFILES.BBS", big);
  tree_.WriteFile("SMALL/SFFILES.BBS", kUnsorted);
  const ordalyn_test::RunResult result = ordalyn_test::RunOrdalyn(
      tree_.Join("BBS"), tree_.path(), nullptr, 24 * 1024 * 1024);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            std::string(kWorking) + "C:\\BIG\\\n" +
                " Not enough memory to sort Sffiles.BBS in this dir: "
                "C:\\BIG\\\n" +
                std::string(kWorking) + "C:\\SMALL\\\n");
  // Compared as a plain truth value, so that a failure does not print both 32 MB strings.
  EXPECT_TRUE(tree_.ReadFile("BIG/SFFILES.BBS") == big);
  EXPECT_EQ(tree_.Names("BIG"), std::set<std::string>{"SFFILES.BBS"});
  EXPECT_EQ(tree_.ReadFile("SMALL/SFFILES.BBS"), kSorted);
}

// Ctrl-Break while many big listings are sorted: the listing being worked on
// is finished, the run ends at the next screen line, and every listing is
// either its old bytes or completely sorted.
TEST_F(RunTest, CtrlBreakFinishesTheListingInProgress) {
  constexpr int kAreas = 24;
  // The fixed seed gives the same listings in every run.
  std::mt19937 random(11);
  std::vector<AreaSetup> areas;
  std::vector<std::string> before;
  std::vector<std::string> sorted;
  for (int area = 0; area < kAreas; ++area) {
    std::vector<std::string> entries;
    for (int n = 0; n < 20'000; ++n) {
      std::string name(8, 'A');
      for (char& c : name) c = static_cast<char>('A' + random() % 26);
      entries.push_back(name + ".ZIP     ,  " + std::to_string(random()) +
                        " 12-01-94 A file of the area");
    }
    std::string bytes = "Area " + std::to_string(area) + "\r\n";
    for (const std::string& entry : entries) bytes += entry + "\r\n";
    // Sorting comes after the unsorted bytes are built from the same vector. std::string compares
    // by unsigned byte, the order expected of ordalyn, and the "Area" line has no comma, so it
    // stays on top as a header.
    std::sort(entries.begin(), entries.end());
    std::string sorted_bytes = "Area " + std::to_string(area) + "\r\n";
    for (const std::string& entry : entries) sorted_bytes += entry + "\r\n";
    const std::string dir = "AREA" + std::to_string(area);
    tree_.WriteFile(dir + "/SFFILES.BBS", bytes);
    areas.push_back({.directory = "C:\\" + dir});
    before.push_back(bytes);
    sorted.push_back(sorted_bytes);
  }
  WriteAreas(areas);

  // The signal is sent once an area's sort has begun (its sffiles.tmp is
  // there): a break noted while the area's line is being written stops the
  // run before that area, which is right but proves nothing.
  bool sent = false;
  const ordalyn_test::RunResult result =
      Run([&](const std::string& output, pid_t pid) {
        // Each complete line announces one area, so with three lines the area being sorted is
        // AREA2. Waiting for the third line leaves two finished areas ahead of the break.
        const auto lines = std::count(output.begin(), output.end(), '\n');
        if (sent || lines < 3) return;
        const std::filesystem::path scratch =
            tree_.Join("AREA" + std::to_string(lines - 1) + "/sffiles.tmp");
        // Polls up to 2000 times, 500 microseconds apart. If this area's scratch file came and
        // went unseen, sent stays false and the next output starts a new try with a later area.
        for (int wait = 0; wait < 2000 && !sent; ++wait) {
          if (std::filesystem::exists(scratch)) {
            ::kill(pid, SIGINT);
            sent = true;
          } else {
            ::usleep(500);
          }
        }
      });
  // Without the signal the run would sort every area, and the checks below would say nothing about
  // a break.
  ASSERT_TRUE(sent);
  EXPECT_EQ(result.exit_code, 255);
  ASSERT_TRUE(result.output.ends_with("^C\n")) << result.output;
  // The line that ends in ^C is not counted. With four line ends three areas were announced: 0 to
  // 2 must be sorted, and 3 to 23 must hold their old bytes.
  const auto announced =
      std::count(result.output.begin(), result.output.end(), '\n') - 1;
  // At least one area must remain unvisited, or the break ended nothing.
  EXPECT_LT(announced, kAreas);
  for (int area = 0; area < kAreas; ++area) {
    const std::string dir = "AREA" + std::to_string(area);
    // Compared whole, so that a failure does not print megabytes.
    const std::string after = tree_.ReadFile(dir + "/SFFILES.BBS");
    EXPECT_TRUE(after == (area < announced ? sorted[area] : before[area]))
        << dir
        << (after == before[area]   ? " kept its old bytes"
            : after == sorted[area] ? " was sorted"
                                    : " is neither old nor sorted")
        << " after " << result.output;
    EXPECT_EQ(tree_.Names(dir), std::set<std::string>{"SFFILES.BBS"});
  }
}

}  // namespace
