// Whole sessions: files marked in one area move to another, the listings
// follow, and nothing is lost or listed twice.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
using test_support::EntryLine;

// Two areas on drive C: (one file system) or the second on drive E:.
class TwoAreas : public ::testing::Test {
 protected:
  // Needs utilities_ set and its drive added first, since the files below are written through
  // both. The parameter is the same directory without the closing backslash, as the area file has
  // it.
  void Build(const std::string& utilities_directory) {
    tree_.WriteAreaFile(
        {{"Games", "C:\\FILES\\GAMES"}, {"Utilities", utilities_directory}});
    // The entries' order fixes the item numbers the key scripts use: DOOM 1, QUAKE 2, KEEN 3. The
    // title line is not counted.
    tree_.WriteFile(kGamesListing,
                    CrLfLines({"Games of the month", kDoom, kQuake, kKeen}));
    tree_.WriteFile(utilities_ + "SFFILES.BBS",
                    CrLfLines({"Utilities", kPkzip}));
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
  // Ends in a backslash, so that a file name can be added directly.
  std::string utilities_;
};

// Start, source Games, mark DOOM and KEEN, target Utilities, leave, end.
std::string MoveDoomAndKeenToUtilities() {
  // The two "n" decline to keep working in this area and to work in a new one, which ends the run.
  // The script fits only when both files exist and neither is in the target, as any other question
  // would take one of these keys.
  return KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1, 3}) +
         PickItem(2) + "n" + "n";
}

TEST_F(TwoAreas, MovesTwoFilesAndBack) {
  RunResult run = tree_.Run(MoveDoomAndKeenToUtilities());
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", kQuake}));
  // Moved entries are added after the target's own, in the order they had in the source.
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip, kDoom, kKeen}));
  EXPECT_EQ(tree_.ReadFile(utilities_ + "DOOM.ZIP"), "doom bytes");
  EXPECT_EQ(tree_.ReadFile(utilities_ + "KEEN.ZIP"), "keen bytes");
  EXPECT_FALSE(tree_.Exists("C:\\FILES\\GAMES\\DOOM.ZIP"));
  EXPECT_FALSE(tree_.Exists("C:\\FILES\\GAMES\\KEEN.ZIP"));
  // Together with the exit code this shows that the run asked exactly for the keys in the script.
  EXPECT_EQ(run.transcript.keys_left, 0u);

  // And back: source Utilities (item 2), DOOM and KEEN are items 2 and 3,
  // target Games (item 1).
  run = tree_.Run(KeyScript({Keys::Enter}) + PickItem(2) + MarkItems({2, 3}) +
                  PickItem(1) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip}));
  // The way back does not restore the old order: DOOM was first, but returning entries go after
  // QUAKE, which never left.
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", kQuake, kDoom, kKeen}));
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\GAMES\\DOOM.ZIP"), "doom bytes");
  // The full list of names also shows that no temporary file stayed behind in either directory.
  EXPECT_EQ(tree_.Names("C:\\FILES\\GAMES"),
            (std::vector<std::string>{"DOOM.ZIP", "KEEN.ZIP", "QUAKE.ZIP",
                                      "SFFILES.BBS"}));
  EXPECT_EQ(tree_.Names("C:\\FILES\\UTILS"),
            (std::vector<std::string>{"PKZIP.EXE", "SFFILES.BBS"}));
}

TEST_F(TwoAreas, ScreensOfAMove) {
  const RunResult run = tree_.Run(MoveDoomAndKeenToUtilities());
  ASSERT_EQ(run.exit_code, 0);
  // Holds one screen for each key, taken as the run waits for it, so an index here is the number
  // of keys read before.
  const std::vector<ScreenShot>& screens = run.transcript.key_screens;
  // Start, source list, file list (5 keys), target list (2 keys), two
  // questions.
  ASSERT_EQ(screens.size(), 11u);

  const ScreenShot& source_list = screens[1];
  // Text takes column, row and length, the first two counted from 1.
  EXPECT_EQ(source_list.Text(9, 1, 63),
            "\xD5\xCD\xCD\xCD\xCD Highlight the area of your choice and press "
            "enter. \xCD\xCD\xCD\xCD\xCD\xB8");
  EXPECT_EQ(source_list.Text(9, 2, 63), "\xB3" + Padded("Games", 61) + "\xB3");
  // The attribute byte has the background in its high half and the text colour in its low half, so
  // 0x70 is the reverse of 0x07: the bar is on the first area and not on the second.
  EXPECT_EQ(source_list.At(10, 2).attribute, 0x70);
  EXPECT_EQ(source_list.At(10, 3).attribute, 0x07);
  // The frame closes on row 4, right below the two areas.
  EXPECT_EQ(source_list.Text(9, 4, 3), "\xD4\xCD\xCD");

  const ScreenShot& file_list = screens[2];
  // The row fills the screen exactly: 2 characters before the entry, 77 for the padded entry and 1
  // for the border make 80.
  EXPECT_EQ(file_list.Text(1, 2, 80), "\x18 " + Padded(kDoom, 77) + "\xB3")
      << file_list.Dump();
  const ScreenShot& marked = screens[6];  // Enter after two marks
  // Column 2 holds the mark. Rows 2, 3 and 4 are items 1, 2 and 3, so DOOM and KEEN have it and
  // QUAKE does not.
  EXPECT_EQ(marked.Text(2, 2, 1), "\xFB");
  EXPECT_EQ(marked.Text(2, 3, 1), " ");
  EXPECT_EQ(marked.Text(2, 4, 1), "\xFB");
  EXPECT_EQ(marked.At(3, 3).attribute, 0x1F);
  EXPECT_EQ(marked.At(2, 3).attribute, 0x17);

  const ScreenShot& target_list = screens[7];
  // Row 2 would show Games, the source; this text takes its place, and Utilities stays on row 3 as
  // item 2.
  EXPECT_EQ(target_list.Text(10, 2, 58),
            "\xAF Select a different area you are working in this one now.");
  EXPECT_EQ(target_list.Text(10, 3, 9), "Utilities");

  EXPECT_EQ(screens[9].Row(12),
            Padded("                Do you want to keep working in this area "
                   "[Y/n] ?"));
  const ScreenShot& new_area = screens[10];
  EXPECT_EQ(
      new_area.Row(14),
      Padded("                Do you want to work in a new area [N/y] ?"));
  EXPECT_EQ(new_area.At(17, 14).attribute, 0x0E);
  // The program leaves all 25 rows blank when it ends.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(run.transcript.last_screen.Row(row), std::string(80, ' '));
  }
}

class TwoAreasAcrossFileSystems : public TwoAreas {
 protected:
  // Replaces the base SetUp and does not call it, so the areas are built once, with Utilities on
  // E:. The drive must be added before Build writes to it.
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and the test body is then not run.
    if (!std::filesystem::is_directory("/dev/shm")) {
      GTEST_SKIP() << "no /dev/shm for a second file system";
    }
    tree_.AddDrive('E', "/dev/shm");
    utilities_ = "E:\\UTILS\\";
    Build("E:\\UTILS");
  }
};

TEST_F(TwoAreasAcrossFileSystems, CopiesInBlocksAndErases) {
  // The numbers grow all the way, so a block that was lost, repeated or put in the wrong place
  // would change the content. The loop may overshoot, and resize cuts to the exact size.
  std::string big;
  for (int i = 0; big.size() < 25'001; ++i)
    big += std::to_string(i * 7919) + ";";
  big.resize(25'001);
  tree_.WriteFile("C:\\FILES\\GAMES\\DOOM.ZIP", big);
  // An empty file has no bytes to copy, yet it must still appear in the target and leave the
  // source.
  tree_.WriteFile("C:\\FILES\\GAMES\\KEEN.ZIP", "");
  const RunResult run = tree_.Run(MoveDoomAndKeenToUtilities());
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile(utilities_ + "DOOM.ZIP"), big);
  EXPECT_EQ(tree_.ReadFile(utilities_ + "KEEN.ZIP"), "");
  EXPECT_EQ(tree_.Names("C:\\FILES\\GAMES"),
            (std::vector<std::string>{"QUAKE.ZIP", "SFFILES.BBS"}));
  // Only final names are here, so the copy's scratch file is gone as well.
  EXPECT_EQ(tree_.Names("E:\\UTILS"),
            (std::vector<std::string>{"DOOM.ZIP", "KEEN.ZIP", "PKZIP.EXE",
                                      "SFFILES.BBS"}));
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip, kDoom, kKeen}));
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", kQuake}));
}

// A copy is a new file, but it keeps its source's owner and group, as mv
// does (where the process may set them: here as root).
TEST_F(TwoAreasAcrossFileSystems, CopyKeepsTheSourcesOwnerAndGroup) {
  // Only root may give a file to another user; elsewhere the chown below would fail and say
  // nothing about the copy.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  const std::string source = tree_.HostPath("C:\\FILES\\GAMES\\DOOM.ZIP");
  // Owner and group differ from each other, so mixing them up would be noticed.
  ASSERT_EQ(::chown(source.c_str(), 4321, 8765), 0);
  const RunResult run = tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) +
                                  MarkItems({1}) + PickItem(2) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  struct stat status {};
  ASSERT_EQ(::stat(tree_.HostPath(utilities_ + "DOOM.ZIP").c_str(), &status),
            0);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 8765u);
}

// Partial copies that killed runs left in the target directory go when the
// next copy is made there; one of a process that still runs stays.
TEST_F(TwoAreasAcrossFileSystems, CopyRemovesStaleScratchFiles) {
  // Carries this test's own process number. The test waits for the run, so that process is alive
  // the whole time and its file must stay.
  const std::string live =
      ".PKZIP.EXE.travik-" + std::to_string(::getpid()) + ".Zq3zPa";
  // A process that has ended: a child that exited at once.
  const pid_t ended = ::fork();
  // _exit ends the child without running exit handlers or flushing output buffers it shares in
  // copy with the test.
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  // Until it is waited for, an ended child still holds its process number and would look alive.
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string dead =
      ".QUAKE.ZIP.travik-" + std::to_string(ended) + ".Yq3zPa";
  // The first name has no process number in it, and it must go too.
  for (const std::string& name :
       {std::string(".KEEN.ZIP.Xq3zPa"), dead, live}) {
    tree_.WriteFile(utilities_ + name, "part of a copy");
  }
  const RunResult run = tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) +
                                  MarkItems({1}) + PickItem(2) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  // Only the live process's file is left of the three, next to the moved DOOM.ZIP.
  EXPECT_EQ(
      tree_.Names("E:\\UTILS"),
      (std::vector<std::string>{live, "DOOM.ZIP", "PKZIP.EXE", "SFFILES.BBS"}));
}

struct OverwriteCase {
  const char* name;
  const char* answer;
  // True when the answer lets the new file take the old one's place.
  bool replaced;
};

class Overwrite : public TwoAreas,
                  public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(Overwrite, AsksAndFollowsTheAnswer) {
  // The target file exists but is not in Utilities' listing, so a yes adds one entry and cannot
  // list the file twice.
  tree_.WriteFile(utilities_ + "DOOM.ZIP", "old doom");
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1}) +
                PickItem(2) + GetParam().answer + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  const std::vector<ScreenShot>& screens = run.transcript.key_screens;
  // Start 1, source list 1, marking 2, target list 2, overwrite question 1 and closing questions 2
  // make 9. The overwrite question is therefore screen 6.
  ASSERT_EQ(screens.size(), 9u);
  EXPECT_EQ(screens[6].Row(1),
            Padded("DOOM.ZIP       was found in the target directory.  "
                   "Overwrite it [N/y] ?"));
  if (GetParam().replaced) {
    EXPECT_EQ(tree_.ReadFile(utilities_ + "DOOM.ZIP"), "doom bytes");
    EXPECT_FALSE(tree_.Exists("C:\\FILES\\GAMES\\DOOM.ZIP"));
    EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
              CrLfLines({"Utilities", kPkzip, kDoom}));
    EXPECT_EQ(tree_.ReadFile(kGamesListing),
              CrLfLines({"Games of the month", kQuake, kKeen}));
  } else {
    EXPECT_EQ(tree_.ReadFile(utilities_ + "DOOM.ZIP"), "old doom");
    EXPECT_EQ(tree_.ReadFile("C:\\FILES\\GAMES\\DOOM.ZIP"), "doom bytes");
    EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
              CrLfLines({"Utilities", kPkzip}));
    // The declined entry comes back after all others.
    EXPECT_EQ(tree_.ReadFile(kGamesListing),
              CrLfLines({"Games of the month", kQuake, kKeen, kDoom}));
  }
  // The names are the same for either answer: after a yes, the old version's .travik-replaced file
  // has been erased again.
  EXPECT_EQ(tree_.Names("C:\\FILES\\UTILS"),
            (std::vector<std::string>{"DOOM.ZIP", "PKZIP.EXE", "SFFILES.BBS"}));
}

// Enter stands for the default, which is N: nothing is overwritten unless Y is typed in either
// case.
INSTANTIATE_TEST_SUITE_P(Answers, Overwrite,
                         ::testing::Values(OverwriteCase{"UpperY", "Y", true},
                                           OverwriteCase{"LowerY", "y", true},
                                           OverwriteCase{"N", "n", false},
                                           OverwriteCase{"Enter", "\r", false}),
                         [](const auto& test) {
                           return std::string(test.param.name);
                         });

// The source area and another path to its directory are refused alike.
struct RefusalCase {
  const char* name;
  // Counted from 1 in the target list; the test also works out the refusal's screen from it.
  int refused_item;
};

// An old version that an earlier Y kept under NAME.travik-replaced (its
// erase failed) is never replaced by the next one: the file is refused like
// a failed rename, and everything stays.
TEST_F(TwoAreas, EarlierReplacedVersionInTheWayKeepsEverything) {
  tree_.WriteFile(utilities_ + "DOOM.ZIP", "old doom");
  tree_.WriteFile(utilities_ + "DOOM.ZIP.travik-replaced", "older doom");
  // The "y" agrees to overwrite, and Enter closes the refusal that follows.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1}) +
                PickItem(2) + "y" + KeyScript({Keys::Enter}) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.transcript.keys_left, 0u);
  // Searches all screens, so the check does not depend on how many keys came before the message.
  EXPECT_TRUE(std::ranges::any_of(
      run.transcript.key_screens, [](const ScreenShot& shot) {
        return shot.Row(1) ==
               Padded("DOOM.ZIP could not be moved, DOS error 5.");
      }));
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\GAMES\\DOOM.ZIP"), "doom bytes");
  EXPECT_EQ(tree_.ReadFile(utilities_ + "DOOM.ZIP"), "old doom");
  EXPECT_EQ(tree_.ReadFile(utilities_ + "DOOM.ZIP.travik-replaced"),
            "older doom");
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip}));
  // DOOM keeps its first place after a failed move, whereas a declined overwrite puts the entry
  // last.
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", kDoom, kQuake, kKeen}));
}

class Refusal : public TwoAreas,
                public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, RefusesTheSourceDirectoryAndAsksAgain) {
  // The third path differs in case and goes through "..", yet names C:\FILES\GAMES, so comparing
  // the texts of the paths would not catch it.
  tree_.WriteAreaFile(
      {{"Games", "C:\\FILES\\GAMES"},
       {"Utilities", "C:\\FILES\\UTILS"},
       {"Games by another path", "c:\\files\\utils\\..\\games", 0, false}});
  // After the refusal, Enter leads back to the target list, where item 2 is accepted.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1}) +
                PickItem(GetParam().refused_item) + KeyScript({Keys::Enter}) +
                PickItem(2) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  const std::vector<ScreenShot>& screens = run.transcript.key_screens;
  // The target list first shows on screen 4, after start, source list and two marking keys.
  // Picking item n takes n keys, n - 1 steps down and Enter, so the refusal is on screen 5 for
  // item 1 and 7 for item 3.
  const std::size_t refusal = 4 + GetParam().refused_item;
  ASSERT_GT(screens.size(), refusal);
  const ScreenShot& shot = screens[refusal];
  EXPECT_EQ(shot.Row(1),
            Padded("     You cannot select the directory you came from as the "
                   "target directory."))
      << shot.Dump();
  EXPECT_EQ(shot.At(6, 1).attribute, 0x0E);
  EXPECT_EQ(shot.Row(2), Padded(""));
  EXPECT_EQ(shot.Row(3), Padded(" Press enter to continue."));
  EXPECT_EQ(shot.At(2, 3).attribute, 0x0F);
  // The next screen is the target list again, not the end of the batch: the marks survive the
  // refusal.
  EXPECT_EQ(screens[refusal + 1].Text(10, 3, 9), "Utilities");

  EXPECT_EQ(tree_.ReadFile(utilities_ + "DOOM.ZIP"), "doom bytes");
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip, kDoom}));
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", kQuake, kKeen}));
}

// Item 1 is the area that was picked as the source, item 3 is a different area with the same
// directory.
INSTANTIATE_TEST_SUITE_P(
    Targets, Refusal,
    ::testing::Values(RefusalCase{"MarkedSourceArea", 1},
                      RefusalCase{"SameDirectoryByAnotherPath", 3}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TwoAreas, EscapeInFirstTargetListIsRefusedLaterReusesTarget) {
  // With no earlier target, the first Escape gives the refusal that Enter closes. In the second
  // pass Escape takes Utilities again, and QUAKE is still item 2 because DOOM's row stays in the
  // list.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1}) +
                KeyScript({Keys::Escape, Keys::Enter}) + PickItem(2) +
                // Keep working: mark QUAKE (item 2), Escape in the target list.
                KeyScript({"y"}) + MarkItems({2}) + KeyScript({Keys::Escape}) +
                "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.transcript.keys_left, 0u);
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip, kDoom, kQuake}));
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", kKeen}));
}

TEST_F(TwoAreas, LaterPassShowsMarkersAndMovesMore) {
  // Enter takes the default of the question about this area, which is to keep working. KEEN is
  // still item 3 in the second pass.
  const RunResult run = tree_.Run(
      KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1}) + PickItem(2) +
      KeyScript({Keys::Enter}) + MarkItems({3}) + PickItem(2) + "N" + "n");
  ASSERT_EQ(run.exit_code, 0);
  const std::vector<ScreenShot>& screens = run.transcript.key_screens;
  // The first pass takes screens 0 to 6, up to the question. Marking item 3 takes 4 keys (two
  // down, mark, Enter), the target 2 and the last questions 2, which makes 15.
  ASSERT_EQ(screens.size(), 15u);
  const ScreenShot& second_list = screens[7];
  // The moved entry's row stays and shows this marker in place of the name, so the entries below
  // keep their item numbers.
  EXPECT_EQ(second_list.Text(3, 2, 8), " Moved  ") << second_list.Dump();
  EXPECT_EQ(second_list.Text(3, 3, 17), kQuake.substr(0, 17));
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip, kDoom, kKeen}));
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", kQuake}));
}

TEST_F(TwoAreas, NewAreaQuestionStartsAgainWithFreshAreaTable) {
  // The second source list is left with Escape: the area chosen last (the
  // target Utilities) becomes the one worked in, unmarked.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1}) +
                PickItem(2) + "n" + "Y" + KeyScript({Keys::Escape}) +
                MarkItems({2}) + PickItem(1) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  const std::vector<ScreenShot>& screens = run.transcript.key_screens;
  ASSERT_EQ(screens.size(), 15u);
  // Screen 8 is the second source list: both areas show their plain names, so the text that hid
  // the former source in the target list is gone.
  EXPECT_EQ(screens[8].Text(10, 2, 5), "Games") << screens[8].Dump();
  EXPECT_EQ(screens[8].Text(10, 3, 9), "Utilities");
  // Utilities' listing: DOOM (item 2) goes back to Games; the source taken
  // without a choice keeps its name in the target list.
  EXPECT_EQ(screens[12].Text(10, 3, 9), "Utilities");
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip}));
  // DOOM comes back at the end, after KEEN, not to its old first place.
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", kQuake, kKeen, kDoom}));
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\GAMES\\DOOM.ZIP"), "doom bytes");
}

TEST_F(TwoAreas, FunctionKeyAtQuestionTakesDefaultAndLeavesScanCode) {
  // Escape leaves the file list with nothing marked, and "n" leads to the question about a new
  // area, where F1 is pressed.
  const RunResult run = tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) +
                                  KeyScript({Keys::Escape, "n", Keys::F1}));
  EXPECT_EQ(run.exit_code, 0);
  // DOS delivers a function key as a zero byte and then a scan code. The question reads the zero,
  // takes its default N and ends the run, so one byte is never read.
  EXPECT_EQ(run.transcript.keys_left, 1u);
}

struct UncatalogCase {
  const char* name;
  const char* answer;
  bool dropped;
};

class Uncatalog : public TwoAreas,
                  public ::testing::WithParamInterface<UncatalogCase> {};

TEST_P(Uncatalog, AsksForAMissingFile) {
  // Only the file goes; its entry stays in the listing, and that mismatch brings up the question.
  std::remove(tree_.HostPath("C:\\FILES\\GAMES\\QUAKE.ZIP").c_str());
  // QUAKE is missing: no target list for a batch left empty.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({2}) +
                GetParam().answer + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  const std::vector<ScreenShot>& screens = run.transcript.key_screens;
  // Start 1, source list 1, marking item 2 with 3 keys, the question 1 and the closing questions 2
  // make 8.
  ASSERT_EQ(screens.size(), 8u);
  EXPECT_EQ(screens[5].Row(1),
            Padded("QUAKE.ZIP      was not found in the current directroy "
                   "with its description."));
  EXPECT_EQ(screens[5].Row(2),
            Padded("Do you want to uncataloge it from the current "
                   "Sffiles.BBS listing [N/y] ?"));
  // The closing question follows at once, which shows that no target list came between.
  EXPECT_EQ(screens[6].Text(17, 12, 20), "Do you want to keep ");
  // A declined entry stays between DOOM and KEEN, unlike a declined overwrite, which moves the
  // entry to the end.
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            GetParam().dropped
                ? CrLfLines({"Games of the month", kDoom, kKeen})
                : CrLfLines({"Games of the month", kDoom, kQuake, kKeen}));
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip}));
}

// Only Y drops the entry; a key that is neither Y nor N counts as the default N.
INSTANTIATE_TEST_SUITE_P(
    Answers, Uncatalog,
    ::testing::Values(UncatalogCase{"Y", "y", true},
                      UncatalogCase{"N", "N", false},
                      UncatalogCase{"OtherKey", "x", false}),
    [](const auto& test) { return std::string(test.param.name); });

// Found and missing files in one batch: the found ones move in order.
TEST_F(TwoAreas, MissingFileInTheMiddleOfABatch) {
  std::remove(tree_.HostPath("C:\\FILES\\GAMES\\QUAKE.ZIP").c_str());
  // The "y" about QUAKE comes before the target is picked, since missing files are settled first.
  // DOOM and KEEN then remain in the batch.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1, 2, 3}) +
                "y" + PickItem(2) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip, kDoom, kKeen}));
  // Two entries were moved and one was dropped, so only the title line is left; the listing itself
  // is not removed.
  EXPECT_EQ(tree_.ReadFile(kGamesListing), CrLfLines({"Games of the month"}));
}

// A rename that fails for another reason than another file system: the
// file stays, its entry too, and the target listing does not claim it.
TEST_F(TwoAreas, FileThatCannotBeMovedKeepsItsEntry) {
  // A file cannot be renamed onto a directory. The script has no overwrite answer, as the run goes
  // straight to the message that Enter closes.
  std::filesystem::create_directory(tree_.HostPath(utilities_ + "DOOM.ZIP"));
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1, 3}) +
                PickItem(2) + KeyScript({Keys::Enter}) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  const std::vector<ScreenShot>& screens = run.transcript.key_screens;
  // Marking takes screens 2 to 6 and the target 7 and 8, so the message is screen 9 and the two
  // closing questions make 12.
  ASSERT_EQ(screens.size(), 12u);
  EXPECT_EQ(screens[9].Row(1),
            Padded("DOOM.ZIP could not be moved, DOS error 5."))
      << screens[9].Dump();
  EXPECT_EQ(screens[9].Row(3), Padded(" Press enter to continue."));
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\GAMES\\DOOM.ZIP"), "doom bytes");
  // KEEN is still moved: one failure does not stop the rest of the batch.
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip, kKeen}));
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", kDoom, kQuake}));
}

// The listing and the sorter's scratch file are never moved as an area's
// files, whatever the case of their names: the entry is refused like a
// failed rename and stays, and neither listing changes.
struct ListingFileCase {
  const char* name;
  bool is_listing;  // else a sorter's scratch file, made here
};

class ListingFileEntry : public TwoAreas,
                         public ::testing::WithParamInterface<ListingFileCase> {
};

TEST_P(ListingFileEntry, IsRefusedAndStays) {
  const std::string name = GetParam().name;
  // The description is ordinary, so that only the name can be the reason for the refusal.
  const std::string entry = EntryLine(name, " 01-01-95  Not an upload");
  tree_.WriteFile(kGamesListing, CrLfLines({"Games of the month", kDoom, kQuake,
                                            kKeen, entry}));
  // The listing exists already and must not be overwritten with scratch bytes. The scratch file
  // has to be made, or the run would ask about a missing file instead.
  if (!GetParam().is_listing) {
    tree_.WriteFile("C:\\FILES\\GAMES\\" + name, "scratch bytes");
  }
  // "y" would answer an overwrite question; here it is typed into the wait
  // for Enter after the refusal.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({4}) +
                PickItem(2) + "y" + KeyScript({Keys::Enter}) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.transcript.keys_left, 0u);
  const std::vector<ScreenShot>& screens = run.transcript.key_screens;
  EXPECT_TRUE(std::ranges::any_of(screens, [&](const ScreenShot& shot) {
    return shot.Row(1) == Padded(name + " could not be moved, DOS error 5.");
  }));
  // Utilities has its own SFFILES.BBS, which a move under that name would have replaced.
  EXPECT_EQ(tree_.ReadFile(utilities_ + "SFFILES.BBS"),
            CrLfLines({"Utilities", kPkzip}));
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", kDoom, kQuake, kKeen, entry}));
  EXPECT_EQ(tree_.Names(utilities_),
            (std::vector<std::string>{"PKZIP.EXE", "SFFILES.BBS"}));
}

// The cases are named by index because a test name may hold only letters, digits and underscores,
// and these file names contain dots.
INSTANTIATE_TEST_SUITE_P(
    Names, ListingFileEntry,
    ::testing::Values(ListingFileCase{"SFFILES.BBS", true},
                      ListingFileCase{"sffiles.bbs", true},
                      ListingFileCase{"SfFiles.Tmp", false},
                      ListingFileCase{"sffiles.tmp", false}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

}  // namespace
}  // namespace mover_test
