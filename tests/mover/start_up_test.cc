// The start-up screen, and the stops before and at the first area list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/mover/bbs_tree.h"
#include "tests/mover/flow_keys.h"
#include "tests/support/bbs_records.h"

namespace mover_test {
namespace {

using test_support::CrLfLines;
using test_support::EntryLine;

// There is one area, and its listing is a heading line with no entries. Googletest builds a new
// fixture for each test, so a file that one test removes or rewrites is back for the next.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.WriteAreaFile({{"Games", "C:\\FILES\\GAMES"}});
    tree_.WriteFile("C:\\FILES\\GAMES\\SFFILES.BBS", "Games\r\n");
  }
  BbsTree tree_;
};

TEST_F(StartUp, ShowsGreetingUsageAndPrompt) {
  // Enter leaves the start-up screen and Escape the first area list. A screen is kept for each
  // key, taken as the program comes to read it, so key_screens[0] is the start-up screen still
  // waiting for Enter.
  const RunResult run = tree_.Run(KeyScript({Keys::Enter, Keys::Escape}));
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_TRUE(run.transcript_read);
  ASSERT_GE(run.transcript.key_screens.size(), 1u);
  const ScreenShot& shot = run.transcript.key_screens[0];
  const std::string blank_row(80, ' ');
  for (int row : {1, 9, 11, 16, 21, 22, 24, 25}) {
    EXPECT_EQ(shot.Row(row), blank_row) << "row " << row << "\n" << shot.Dump();
  }
  EXPECT_EQ(shot.Row(10), std::string(9, ' ') + " Hello Sysop Tester" +
                              std::string(80 - 28, ' '));
  EXPECT_EQ(shot.Row(17),
            Padded(" You probably don't need to read the docs to use this "
                   "program.  Just keep in"));
  EXPECT_EQ(shot.Row(18),
            Padded(" mind the escape key can be used to quit at any time,  and "
                   "you MUST mark the"));
  EXPECT_EQ(shot.Row(19),
            Padded(" file(s) you want to move with either the  +  key or the "
                   "space bar.  When you"));
  EXPECT_EQ(shot.Row(20),
            Padded(" are prompted with a question, the option in uppercase is "
                   "the default. "));
  EXPECT_EQ(shot.Row(23), std::string(27, ' ') + "Press ENTER to begin..." +
                              std::string(30, ' '));
  // The prompt ends its line: the input line is read from row 24.
  EXPECT_EQ(shot.cursor_column, 1);
  EXPECT_EQ(shot.cursor_row, 24);
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(shot.At(column, 17).attribute, 0x07);
  }
}

TEST_F(StartUp, EmptyGreetingNameLeavesHelloAlone) {
  tree_.WriteSystemFile("");
  const RunResult run = tree_.Run(KeyScript({Keys::Enter, Keys::Escape}));
  ASSERT_GE(run.transcript.key_screens.size(), 1u);
  EXPECT_EQ(run.transcript.key_screens[0].Text(1, 10, 20),
            "          Hello     ");
}

// `damage` is applied to the tree before the run, `message` is what must follow " Hello " on row
// 10, and `name` becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
struct ConfigurationFailure {
  const char* name;
  std::function<void(BbsTree&)> damage;
  std::string message;
  // Nine blanks and " Hello " take 16 columns. The node file's message has 62 characters, so it
  // ends in column 78 and the line end leads to row 11. The system file's has 64 and fills column
  // 80: the cursor wraps to row 11 first, and the line end takes it to row 12.
  int cursor_row;  // a message that fills row 10 wraps before its line end
};

class ConfigurationFailures
    : public ::testing::TestWithParam<ConfigurationFailure> {};

TEST_P(ConfigurationFailures, StopAfterHelloWithBell) {
  BbsTree tree;
  tree.WriteAreaFile({{"Games", "C:\\FILES\\GAMES"}});
  // The area file is in place, so that only the damage done here can stop the program. No listing
  // is needed, as the run ends before an area could be picked.
  GetParam().damage(tree);
  const RunResult run = tree.Run(KeyScript({Keys::Enter}));
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_TRUE(run.transcript_read);
  // Stopped before any key was read.
  EXPECT_TRUE(run.transcript.key_screens.empty());
  EXPECT_EQ(run.transcript.bells, 1);
  const ScreenShot& shot = run.transcript.last_screen;
  EXPECT_EQ(shot.Row(10),
            Padded(std::string(9, ' ') + " Hello " + GetParam().message))
      << shot.Dump();
  EXPECT_EQ(shot.cursor_row, GetParam().cursor_row);
  EXPECT_EQ(shot.cursor_column, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Greeting, ConfigurationFailures,
    ::testing::Values(
        ConfigurationFailure{
            "NodeFileMissing",
            [](BbsTree& tree) {
              std::remove(tree.HostPath("C:\\SF\\SFNODE.DAT").c_str());
            },
            " SfNode.dat Error !  Are you in your Spitfire main directory ?",
            11},
        ConfigurationFailure{
            "SystemFileMissing",
            [](BbsTree& tree) {
              std::remove(
                  tree.HostPath("C:\\SF\\CONFIG\\SFSYSTEM.DAT").c_str());
            },
            " SfSystem.dat Error !  Are you in your Spitfire main directory "
            "?",
            12}),
    [](const auto& test) { return std::string(test.param.name); });

// A configuration file shorter than one record is read past its end: the
// program's fatal I/O stop, after " Hello ".
TEST(StartUpStop, ShortNodeFileIsAFatalStop) {
  BbsTree tree;
  tree.WriteAreaFile({{"Games", "C:\\FILES\\GAMES"}});
  // This 100 is the file's length in bytes. The 100 expected below is the error number, given both
  // as exit code and in the message.
  tree.WriteFile("C:\\SF\\SFNODE.DAT", std::string(100, '\0'));
  const RunResult run = tree.Run(KeyScript({Keys::Enter}));
  EXPECT_EQ(run.exit_code, 100);
  ASSERT_TRUE(run.transcript_read);
  EXPECT_TRUE(run.transcript.key_screens.empty());
  const std::string row = run.transcript.last_screen.Row(10);
  // Nine blanks and the text up to "at " are 37 characters; what the program prints after them is
  // left out of the comparison.
  EXPECT_EQ(row.substr(0, 37),
            std::string(9, ' ') + " Hello Runtime error 100 at ")
      << run.transcript.last_screen.Dump();
}

// The greeting changes to the system directory and back, to the whole start
// directory however long its path.
TEST(StartUpDirectory, LongStartDirectoryIsFoundAgain) {
  const std::string main_directory =
      "SPITFIRE\\NODES\\NODE0001\\A-RATHER-LONG-DIRECTORY-NAME";
  BbsTree tree(main_directory);
  // The path is 52 characters long. The check keeps a later, shorter name from quietly turning
  // this into a test of the ordinary case.
  ASSERT_GT(main_directory.size(), 40u);
  tree.WriteAreaFile({{"Games", "C:\\GAMES"}});
  const RunResult run = tree.Run(KeyScript({Keys::Enter, Keys::Escape}));
  EXPECT_EQ(run.exit_code, 0);
  // The area list came up: SFFAREA.DAT was found in the start directory.
  ASSERT_EQ(run.transcript.key_screens.size(), 2u);
  EXPECT_EQ(run.transcript.key_screens[1].Text(10, 2, 5), "Games");
}

TEST_F(StartUp, MissingAreaFileIsReportedOnRowTwelve) {
  std::remove(tree_.HostPath("C:\\SF\\SFFAREA.DAT").c_str());
  const RunResult run = tree_.Run(KeyScript({Keys::Enter}));
  EXPECT_EQ(run.exit_code, 0);
  const ScreenShot& shot = run.transcript.last_screen;
  EXPECT_EQ(shot.Row(12),
            Padded("     Error !  Sffarea.Dat not found !  Are you in the main "
                   "Sf directory ?"));
  // A blank greeting row shows that the start-up screen was cleared before the message was
  // written.
  EXPECT_EQ(shot.Row(10), std::string(80, ' '));
  EXPECT_EQ(shot.cursor_column, 1);
  EXPECT_EQ(shot.cursor_row, 23);
}

TEST_F(StartUp, FirstSourceListLeftWithEscapeStopsSilently) {
  const RunResult run = tree_.Run(KeyScript({Keys::Enter, Keys::Escape}));
  EXPECT_EQ(run.exit_code, 0);
  // No key left over means the run ended after the Escape was read, not before it. The main
  // directory has no listing here, so there is nothing to work in, unlike in the next test.
  EXPECT_EQ(run.transcript.keys_left, 0u);
  EXPECT_EQ(run.transcript.bells, 0);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(run.transcript.last_screen.Row(row), std::string(80, ' '));
  }
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\GAMES\\SFFILES.BBS"), "Games\r\n");
}

// Without a choice the listing of the main directory is the one worked in.
TEST_F(StartUp, FirstSourceListLeftWithEscapeUsesMainDirectoryListing) {
  const std::string entry = EntryLine("MAIN.ZIP", " a file of the main dir");
  tree_.WriteFile("C:\\SF\\SFFILES.BBS", CrLfLines({"Main", entry}));
  // The second Escape leaves the main directory's file list with nothing marked, and each n
  // answers one of the questions that follow. Five keys thus give five screens, and
  // key_screens[2], taken as the second Escape is read, shows that list.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter, Keys::Escape, Keys::Escape, "n", "n"}));
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.transcript.key_screens.size(), 5u);
  EXPECT_EQ(run.transcript.key_screens[2].Text(3, 2, 40), entry.substr(0, 40));
  EXPECT_EQ(tree_.ReadFile("C:\\SF\\SFFILES.BBS"), CrLfLines({"Main", entry}));
}

TEST_F(StartUp, MissingListingOfChosenAreaIsNamed) {
  std::remove(tree_.HostPath("C:\\FILES\\GAMES\\SFFILES.BBS").c_str());
  const RunResult run = tree_.Run(KeyScript({Keys::Enter, Keys::Enter}));
  EXPECT_EQ(run.exit_code, 0);
  // Unlike the silent end after Escape, this stop rings the bell once. The message is exactly 50
  // characters long with the listing's full DOS path in it.
  EXPECT_EQ(run.transcript.bells, 1);
  const ScreenShot& shot = run.transcript.last_screen;
  EXPECT_EQ(shot.Text(1, 1, 50),
            "Error !  C:\\FILES\\GAMES\\SFFILES.BBS was not found.")
      << shot.Dump();
  EXPECT_EQ(shot.cursor_row, 2);
}

}  // namespace
}  // namespace mover_test
