// Travik on terminals of other types than the harness's own: one whose
// terminfo entry asks for padding (vt100), and one that cannot move its
// cursor at all (dumb).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/mover/bbs_tree.h"
#include "tests/support/tmux_harness.h"

namespace mover_test {
namespace {

using test_support::TmuxOptions;
using test_support::TmuxSession;

class TerminalTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::TmuxAvailable()) GTEST_SKIP() << "tmux is missing";
    tree_.WriteAreaFile({{"Games", "C:\\FILES\\GAMES"}});
    tree_.WriteFile("C:\\FILES\\GAMES\\SFFILES.BBS", "Games\r\n");
  }
  std::unique_ptr<TmuxSession> StartTravik(const std::string& term) {
    TmuxOptions options;
    options.term = term;
    options.environment = {"DOS_DRIVE_C=" + tree_.root()};
    return TmuxSession::Start(
        {"sh", "-c", "cd '" + tree_.root() + "/SF' && exec '" TRAVIK_PATH "'"},
        options);
  }
  BbsTree tree_;
};

// vt100's entry pads its cursor moves and clears ("$<5>", "$<50>"): the
// padding goes through tputs and never shows as text.
TEST_F(TerminalTypes, PaddingOfAVt100IsNeverShownAsText) {
  const auto session = StartTravik("vt100");
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(session->WaitForText("Press ENTER to begin..."))
      << session->Capture();
  const std::string screen = session->Capture(true);
  EXPECT_EQ(screen.find("$<"), std::string::npos) << screen;
  session->SendKeys({"Escape"});
}

TEST_F(TerminalTypes, ATerminalWithoutCursorAddressingIsRefused) {
  const auto session = StartTravik("dumb");
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->WaitForExit(), 2);
  const std::string screen = session->Capture();
  EXPECT_NE(screen.find("Travik needs a terminal that can move its cursor; "
                        "TERM=dumb cannot."),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Hello"), std::string::npos) << screen;
}

}  // namespace
}  // namespace mover_test
