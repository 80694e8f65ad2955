// What the real program adds on standard error once its terminal is
// restored: the hint after a failed start, the move log's warning; and the
// move log in its default place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/mover/bbs_tree.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"
#include "tests/support/tmux_harness.h"

namespace mover_test {
namespace {

using test_support::EntryLine;
using test_support::TmuxOptions;
using test_support::TmuxSession;

const std::string kDoom = EntryLine("DOOM.ZIP", " 12-01-93  Doom, shareware");

class TravikNotes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::TmuxAvailable()) GTEST_SKIP() << "tmux is missing";
    tree_.WriteAreaFile(
        {{"Games", "C:\\FILES\\GAMES"}, {"Utilities", "C:\\FILES\\UTILS"}});
    tree_.WriteFile("C:\\FILES\\GAMES\\SFFILES.BBS",
                    "Games\r\n" + kDoom + "\r\n");
    tree_.WriteFile("C:\\FILES\\UTILS\\SFFILES.BBS", "Utilities\r\n");
    tree_.WriteFile("C:\\FILES\\GAMES\\DOOM.ZIP", "doom bytes");
  }
  void Start(const std::vector<std::string>& environment) {
    TmuxOptions options;
    // Wide enough that a note stands on one row of the pane.
    options.columns = 200;
    options.environment = environment;
    session_ = TmuxSession::Start(
        {"sh", "-c", "cd '" + tree_.root() + "/SF' && exec '" TRAVIK_PATH "'"},
        options);
    ASSERT_NE(session_, nullptr);
  }
  void Step(const std::vector<std::string>& keys, const std::string& then) {
    session_->SendKeys(keys);
    ASSERT_TRUE(session_->WaitForText(then)) << session_->Capture();
  }
  // Moves DOOM.ZIP from Games to Utilities and ends the run.
  void MoveDoom() {
    ASSERT_TRUE(session_->WaitForText("Press ENTER to begin..."))
        << session_->Capture();
    Step({"Enter"}, "Highlight the area of your choice");
    Step({"Enter"}, "Mark the file(s) you want to move");
    Step({"Space"}, "√DOOM.ZIP");
    Step({"Enter"}, "» Select a different area");
    Step({"Down", "Enter"}, "Do you want to keep working in this area [Y/n] ?");
    Step({"n"}, "Do you want to work in a new area [N/y] ?");
    session_->SendKeys({"n"});
  }

  BbsTree tree_;
  test_support::ScratchTree state_;
  std::unique_ptr<TmuxSession> session_;
};

// Without DOS_DRIVE_C, C: is the host root, and the system directory the
// node file names is not there.
TEST_F(TravikNotes, AFailedStartEndsWithAHint) {
  Start({"DOS_DRIVE_C="});
  const std::optional<int> code = session_->WaitForExit();
  ASSERT_TRUE(code.has_value()) << session_->Capture();
  EXPECT_EQ(*code, 3);
  const std::string screen = session_->Capture();
  EXPECT_NE(screen.find("          Hello Runtime error 003 at "),
            std::string::npos)
      << screen;
  const std::string hint =
      "travik: C:\\SF\\CONFIG (host path /SF/CONFIG): path not found; C: maps "
      "to / by default (C: = /)";
  ASSERT_NE(screen.find(hint), std::string::npos) << screen;
  // Below the screen the program left.
  EXPECT_GT(screen.find(hint), screen.find("Hello Runtime error"));
}

// Escape in the first area list is the way out, not a failed start.
TEST_F(TravikNotes, LeavingByEscapeEndsWithoutAHint) {
  Start({"DOS_DRIVE_C=" + tree_.root()});
  ASSERT_TRUE(session_->WaitForText("Press ENTER to begin..."))
      << session_->Capture();
  Step({"Enter"}, "Highlight the area of your choice");
  session_->SendKeys({"Escape"});
  ASSERT_EQ(session_->WaitForExit(), 0) << session_->Capture();
  EXPECT_EQ(session_->Capture().find("travik:"), std::string::npos)
      << session_->Capture();
}

TEST_F(TravikNotes, TheLogGoesToTheStateDirectory) {
  Start({"DOS_DRIVE_C=" + tree_.root(), "XDG_STATE_HOME=" + state_.path()});
  MoveDoom();
  ASSERT_EQ(session_->WaitForExit(), 0) << session_->Capture();
  const std::string log =
      test_support::ReadHostFile(state_.Join("travik/moves.log"));
  EXPECT_NE(log.find("\tC:\\FILES\\GAMES\\\tC:\\FILES\\UTILS\\\tDOOM.ZIP\t"
                     "rename\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(session_->Capture().find("travik:"), std::string::npos);
}

// A log that cannot be written stops nothing: the move is made, and one
// warning follows the last screen.
TEST_F(TravikNotes, ALogThatCannotBeWrittenIsOneWarningAtTheEnd) {
  state_.WriteFile("not-a-directory", "");
  const std::string log = state_.Join("not-a-directory/moves.log");
  Start({"DOS_DRIVE_C=" + tree_.root(), "TRAVIK_LOG=" + log});
  MoveDoom();
  ASSERT_EQ(session_->WaitForExit(), 0) << session_->Capture();
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\UTILS\\DOOM.ZIP"), "doom bytes");
  const std::string screen = session_->Capture();
  const std::string warning =
      "travik: the move log " + log + " could not be written (Not a directory)";
  EXPECT_NE(screen.find(warning), std::string::npos) << screen;
}

}  // namespace
}  // namespace mover_test
