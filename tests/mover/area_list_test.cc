// The area table and the target area's listing, and the ways out of a
// session: Ctrl-Break, a missing target listing, the marking hint.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/mover/bbs_tree.h"
#include "tests/mover/flow_keys.h"
#include "tests/support/bbs_records.h"

namespace mover_test {
namespace {

using test_support::CrLfLines;
using test_support::EntryLine;

const std::string kDoom = EntryLine("DOOM.ZIP", " doom");

TEST(AreaTable, InactiveRecordsTakeNoNumber) {
  BbsTree tree;
  // The values 1 and 255 both make a record inactive, so the list shows records one and four.
  // PickItem(2) sends one Down and Enter, which lands on the fourth record.
  tree.WriteAreaFile({{"First", "C:\\A1"},
                      {"Gone", "C:\\A2", 1},
                      {"Also gone", "C:\\A3", 255},
                      {"Third record", "C:\\A4"}});
  tree.WriteFile("C:\\A4\\SFFILES.BBS", CrLfLines({"Fourth", kDoom}));
  const RunResult run = tree.Run(KeyScript({Keys::Enter}) + PickItem(2) +
                                 KeyScript({Keys::Escape, "n", "n"}));
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_GE(run.transcript.key_screens.size(), 4u);
  // The transcript holds one screen for each key read, taken before the key has its effect. Index
  // 1 is therefore the area list as Down is read, and index 3 the file list as Escape is read.
  const ScreenShot& list = run.transcript.key_screens[1];
  EXPECT_EQ(list.Text(10, 2, 5), "First");
  EXPECT_EQ(list.Text(10, 3, 12), "Third record");
  // Two items: the bottom border follows the second.
  EXPECT_EQ(list.Text(9, 4, 2), "\xD4\xCD") << list.Dump();
  // Item 2 is the fourth record: its listing is the one shown.
  EXPECT_EQ(run.transcript.key_screens[3].Text(3, 2, 17), kDoom.substr(0, 17));
}

// A 60-character directory without a backslash gives a 61-character
// AreaPath, used whole.
TEST(AreaTable, LongestAreaPathIsUsedWhole) {
  BbsTree tree;
  // Three characters for the drive and its backslash plus 57 make 60.
  const std::string directory = "C:\\" + std::string(57, 'D');
  ASSERT_EQ(directory.size(), 60u);
  tree.WriteAreaFile({{"Long", directory}, {"Short", "C:\\S"}});
  tree.WriteFile(directory + "\\SFFILES.BBS", CrLfLines({"Long", kDoom}));
  tree.WriteFile(directory + "\\DOOM.ZIP", "doom");
  tree.WriteFile("C:\\S\\SFFILES.BBS", "Short\r\n");
  // The first pick opens the long area, the marks take its only entry, and the second pick names
  // the short area as the target. The two n answers then end the session.
  const RunResult run = tree.Run(KeyScript({Keys::Enter}) + PickItem(1) +
                                 MarkItems({1}) + PickItem(2) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree.ReadFile("C:\\S\\DOOM.ZIP"), "doom");
  // Only the header is left in the source listing, and the entry now follows the target's header.
  EXPECT_EQ(tree.ReadFile(directory + "\\SFFILES.BBS"), "Long\r\n");
  EXPECT_EQ(tree.ReadFile("C:\\S\\SFFILES.BBS"), CrLfLines({"Short", kDoom}));
}

// Gives each test one listed file in Games and a Utilities listing that holds only its header.
// Tests adjust these files before they call Run.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.WriteAreaFile({{"Games", "C:\\GAMES"}, {"Utilities", "C:\\UTILS"}});
    tree_.WriteFile("C:\\GAMES\\SFFILES.BBS", CrLfLines({"Games", kDoom}));
    tree_.WriteFile("C:\\GAMES\\DOOM.ZIP", "doom");
    tree_.WriteFile("C:\\UTILS\\SFFILES.BBS", "Utilities\r\n");
  }
  BbsTree tree_;
};

TEST_F(Session, MissingTargetListingStopsBeforeAnyMove) {
  // Removes only the listing; the target directory itself stays.
  std::remove(tree_.HostPath("C:\\UTILS\\SFFILES.BBS").c_str());
  // The script ends with the target pick, because the program stops there by itself and asks
  // nothing more.
  const RunResult run = tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) +
                                  MarkItems({1}) + PickItem(2));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.transcript.bells, 1);
  EXPECT_EQ(run.transcript.last_screen.Row(1),
            Padded("Error !  C:\\UTILS\\SFFILES.BBS was not found."));
  EXPECT_EQ(tree_.ReadFile("C:\\GAMES\\DOOM.ZIP"), "doom");
  EXPECT_EQ(tree_.ReadFile("C:\\GAMES\\SFFILES.BBS"),
            CrLfLines({"Games", kDoom}));
}

TEST_F(Session, EnterWithNothingMarkedShowsTheHint) {
  // Enter starts, Enter picks Games, and the third Enter ends the file list with no mark set. The
  // x is read while the hint shows, so index 3 is the hint and index 4 the screen after the echo.
  const RunResult run = tree_.Run(KeyScript(
      {Keys::Enter, Keys::Enter, Keys::Enter, "x", Keys::Enter, "n", "n"}));
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_GE(run.transcript.key_screens.size(), 5u);
  const ScreenShot& hint = run.transcript.key_screens[3];
  EXPECT_EQ(hint.Row(1),
            Padded("Use the space bar to mark the file(s) you want to move."));
  // The typed x is echoed and thrown away.
  EXPECT_EQ(run.transcript.key_screens[4].Text(1, 2, 2), "x ");
  EXPECT_EQ(tree_.ReadFile("C:\\GAMES\\SFFILES.BBS"),
            CrLfLines({"Games", kDoom}));
}

TEST_F(Session, CtrlBreakEndsWithoutWritingBack) {
  // The break arrives where the target would be picked: an entry is marked, but nothing has moved
  // yet.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1}) +
                KeyScript({Keys::CtrlBreak}));
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(tree_.ReadFile("C:\\GAMES\\DOOM.ZIP"), "doom");
  EXPECT_EQ(tree_.ReadFile("C:\\GAMES\\SFFILES.BBS"),
            CrLfLines({"Games", kDoom}));
  // The test does not fix where the mark appears, so it joins all 25 rows and searches the whole
  // text.
  std::string screen;
  for (int row = 1; row <= 25; ++row)
    screen += run.transcript.last_screen.Row(row);
  EXPECT_NE(screen.find("^C"), std::string::npos);
}

// The target listing's bytes before the move, and those expected once the DOOM.ZIP entry has been
// appended.
struct TargetListingCase {
  const char* name;
  std::string before;
  std::string after;
};

class TargetListingTail
    : public Session,
      public ::testing::WithParamInterface<TargetListingCase> {};

TEST_P(TargetListingTail, AppendedLineStandsOnALineOfItsOwn) {
  // The case's text takes the place of the listing that SetUp wrote.
  tree_.WriteFile("C:\\UTILS\\SFFILES.BBS", GetParam().before);
  const RunResult run = tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) +
                                  MarkItems({1}) + PickItem(2) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile("C:\\UTILS\\SFFILES.BBS"), GetParam().after);
}

// A missing line end is supplied before the new entry, a closing 0x1A byte is gone from the
// result, and an empty listing gets the entry without a blank line ahead of it.
INSTANTIATE_TEST_SUITE_P(
    Tails, TargetListingTail,
    ::testing::Values(TargetListingCase{"LineEnd", "Utilities\r\n",
                                        CrLfLines({"Utilities", kDoom})},
                      TargetListingCase{"NoLineEnd", "Utilities",
                                        CrLfLines({"Utilities", kDoom})},
                      TargetListingCase{"EndOfTextMark", "Utilities\r\n\x1a",
                                        CrLfLines({"Utilities", kDoom})},
                      TargetListingCase{"Empty", "", CrLfLines({kDoom})}),
    [](const auto& test) { return std::string(test.param.name); });

// An entry whose name reaches out of the area's directory names no file of
// the area: it is treated as missing, and nothing outside moves.
TEST_F(Session, EntryNamingAFileOutsideTheAreaIsNotMoved) {
  // Taken relative to C:\GAMES, this name would lead to C:\UTILS\X.ZIP. That file is created
  // below, so a move that followed the name would have something to take.
  const std::string escape = EntryLine("..\\UTILS\\X.ZIP", " not a file here");
  tree_.WriteFile("C:\\GAMES\\SFFILES.BBS", CrLfLines({"Games", escape}));
  tree_.WriteFile("C:\\UTILS\\X.ZIP", "x");
  // There is no target pick here. The first n, at index 4, answers the message about the missing
  // file, and the other two end the session as usual.
  const RunResult run = tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) +
                                  MarkItems({1}) + "n" + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_GE(run.transcript.key_screens.size(), 5u);
  EXPECT_EQ(run.transcript.key_screens[4].Text(1, 1, 24),
            "..\\UTILS\\X.ZIP was not f");
  EXPECT_EQ(tree_.ReadFile("C:\\UTILS\\X.ZIP"), "x");
  EXPECT_EQ(tree_.ReadFile("C:\\UTILS\\SFFILES.BBS"), "Utilities\r\n");
  EXPECT_EQ(tree_.ReadFile("C:\\GAMES\\SFFILES.BBS"),
            CrLfLines({"Games", escape}));
}

}  // namespace
}  // namespace mover_test
