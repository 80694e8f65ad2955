// The move log after a session with every outcome: one line per file moved,
// uncataloged, refused or not moved, in the order they were handled.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/mover/bbs_tree.h"
#include "tests/mover/flow_keys.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace mover_test {
namespace {

using test_support::CrLfLines;
using test_support::EntryLine;

// The text after the name is the same for all entries, so entries differ only in the name that the
// session marks and the log records.
std::string Entry(std::string_view name) { return EntryLine(name, "  1 A"); }

// Games, Utilities and Far are area items 1, 2 and 3. Each Games file is prepared for one outcome,
// and Far lies on drive E:, so a move there is a copy.
class MoveLogSession : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.AddDrive('E', "/dev/shm");
    tree_.WriteAreaFile({{"Games", "C:\\FILES\\GAMES"},
                         {"Utilities", "C:\\FILES\\UTILS"},
                         {"Far", "E:\\FAR"}});
    tree_.WriteFile("C:\\FILES\\GAMES\\SFFILES.BBS",
                    CrLfLines({"Games", Entry("DOOM.ZIP"), Entry("GHOST.ZIP"),
                               Entry("KEEN.ZIP"), Entry("PKZIP.EXE"),
                               Entry("QUAKE.ZIP"), Entry("WOLF.ZIP")}));
    // GHOST.ZIP is listed above but not created here, so marking it brings up the question about
    // uncataloging. Each file's content is its own name, which tells a moved file from the "old"
    // one it replaces.
    for (const char* name :
         {"DOOM.ZIP", "KEEN.ZIP", "PKZIP.EXE", "QUAKE.ZIP", "WOLF.ZIP"}) {
      tree_.WriteFile(std::string("C:\\FILES\\GAMES\\") + name, name);
    }
    tree_.WriteFile("C:\\FILES\\UTILS\\SFFILES.BBS", "Utilities\r\n");
    tree_.WriteFile("C:\\FILES\\UTILS\\KEEN.ZIP", "old keen");
    tree_.WriteFile("C:\\FILES\\UTILS\\PKZIP.EXE", "old pkzip");
    // A directory in the file's place: the rename is refused (5).
    tree_.WriteFile("C:\\FILES\\UTILS\\QUAKE.ZIP\\INSIDE", "");
    tree_.WriteFile("E:\\FAR\\SFFILES.BBS", "Far\r\n");
  }
  BbsTree tree_;
  // Lies outside the BBS tree, so the log is read by host path and an unwanted log would show up
  // as a name in here.
  test_support::ScratchTree log_directory_;
};

// Source Games; marks DOOM, GHOST (uncataloged: Y), KEEN, PKZIP and QUAKE
// for Utilities: KEEN replaced (Y), PKZIP kept (N), QUAKE not moved
// (Enter). Then WOLF (item 6) to Far on the other drive; leave and end.
std::string SessionWithEveryOutcome() {
  // GHOST's "y" comes before the target is picked, since missing files are asked about first. The
  // first Enter closes QUAKE's failure message, the second takes the default and keeps working in
  // Games. WOLF is still item 6 then, because handled entries keep their rows.
  return KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1, 2, 3, 4, 5}) +
         "y" + PickItem(2) + "y" + "n" + std::string(Keys::Enter) +
         std::string(Keys::Enter) + MarkItems({6}) + PickItem(3) + "n" + "n";
}

TEST_F(MoveLogSession, OneLinePerFileInTheOrderHandled) {
  const std::string log = log_directory_.Join("logs/travik/moves.log");
  const RunResult run = tree_.Run(SessionWithEveryOutcome(),
                                  {.environment = {"TRAVIK_LOG=" + log}});
  ASSERT_EQ(run.exit_code, 0);
  // A left-over key would mean that some question was not asked and later keys answered the wrong
  // ones.
  ASSERT_EQ(run.transcript.keys_left, 0u);
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\UTILS\\KEEN.ZIP"), "KEEN.ZIP");
  EXPECT_EQ(tree_.ReadFile("E:\\FAR\\WOLF.ZIP"), "WOLF.ZIP");

  // Only the shape of the time is checked, as the run stamps its own clock.
  const std::string time =
      "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";
  const std::string games = R"(\tC:\\FILES\\GAMES\\)";
  const std::string utils = R"(\tC:\\FILES\\UTILS\\)";
  // GHOST comes first although DOOM is marked before it: its question is settled before a target
  // exists, hence "-" as the target.
  const std::vector<std::string> lines = {
      games + R"(\t-\tGHOST\.ZIP\tuncataloged)",
      games + utils + R"(\tDOOM\.ZIP\trename)",
      games + utils + R"(\tKEEN\.ZIP\treplaced after Y)",
      games + utils + R"(\tPKZIP\.EXE\trefused)",
      games + utils + R"(\tQUAKE\.ZIP\tfailed\tDOS error 5)",
      games + R"(\tE:\\FAR\\\tWOLF\.ZIP\tcopy)",
  };
  std::string pattern;
  for (const std::string& line : lines) pattern += time + line + "\n";
  const std::string written = test_support::ReadHostFile(log);
  // regex_match must cover the whole file, so an extra, missing or swapped line fails too.
  EXPECT_TRUE(std::regex_match(written, std::regex(pattern))) << written;

  // A second run appends.
  tree_.WriteFile("C:\\FILES\\GAMES\\SFFILES.BBS",
                  CrLfLines({"Games", Entry("GHOST.ZIP")}));
  // GHOST is now the only entry and item 1. Its "y" leaves the batch empty, so the two "n" follow
  // with no target picked.
  ASSERT_EQ(tree_
                .Run(KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1}) +
                         "y" + "n" + "n",
                     {.environment = {"TRAVIK_LOG=" + log}})
                .exit_code,
            0);
  // The first run's pattern must still match in front of the new line, so a log that was cut or
  // written afresh would fail.
  EXPECT_TRUE(
      std::regex_match(test_support::ReadHostFile(log),
                       std::regex(pattern + time + games +
                                  R"(\t-\tGHOST\.ZIP\tuncataloged)" + "\n")))
      << test_support::ReadHostFile(log);
}

TEST_F(MoveLogSession, AnEmptySettingKeepsNoLog) {
  // GHOST (item 2) is uncataloged, an outcome that is logged when a log is kept. XDG_STATE_HOME
  // points into the watched directory, so falling back to the default place would leave a name
  // there.
  const RunResult run = tree_.Run(
      KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({2}) + "y" + "n" + "n",
      {.environment = {"TRAVIK_LOG=",
                       "XDG_STATE_HOME=" + log_directory_.path()}});
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_TRUE(log_directory_.Names().empty());
}

}  // namespace
}  // namespace mover_test
