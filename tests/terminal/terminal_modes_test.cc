// The terminal's mode calls under strace: an interrupted one is made again,
// and a terminal whose modes cannot be set keeps its own, with a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch_tree.h"
#include "tests/support/tmux_harness.h"

namespace {

using test_support::TmuxSession;
using namespace std::chrono_literals;

constexpr std::string_view kReady = "Escape ends.";

class TerminalModesTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "strace is missing or cannot trace here";
    FindModeSettings();
  }

  // The demo under strace, its ioctl calls logged, ended with Escape.
  // LeakSanitizer cannot work in a traced process: it is off there.
  std::unique_ptr<TmuxSession> StartDemo(const std::string& inject) {
    std::vector<std::string> command = {"strace",
                                        "-f",
                                        "-qq",
                                        "-o",
                                        tree_.Join("ioctl.log"),
                                        "-E",
                                        "ASAN_OPTIONS=detect_leaks=0",
                                        "-e",
                                        "trace=ioctl"};
    if (!inject.empty()) {
      command.push_back("-e");
      command.push_back("inject=ioctl:" + inject);
    }
    command.push_back(CONSOLE_DEMO);
    command.push_back("end");
    return TmuxSession::Start(command);
  }

  // Which ioctl calls of a plain run set the modes (tcsetattr, TCSETSW):
  // the first puts the terminal into the key modes, the last gives it back.
  void FindModeSettings() {
    const auto session = StartDemo("");
    ASSERT_TRUE(session->WaitForText(kReady)) << session->Capture();
    session->SendKeys({"Escape"});
    ASSERT_EQ(session->WaitForExit(), 0);
    std::ifstream log(tree_.Join("ioctl.log"));
    int call = 0;
    for (std::string line; std::getline(log, line);) {
      if (line.find("ioctl(") == std::string::npos) continue;
      ++call;
      if (line.find("TCSETSW") == std::string::npos) continue;
      if (enter_call_ == 0) enter_call_ = call;
      leave_call_ = call;
    }
    ASSERT_GT(enter_call_, 0);
    ASSERT_GT(leave_call_, enter_call_);
  }

  test_support::ScratchTree tree_;
  int enter_call_ = 0;
  int leave_call_ = 0;
};

TEST_F(TerminalModesTest, InterruptedModeChangesAreMadeAgain) {
  for (const int call : {enter_call_, leave_call_}) {
    const auto session = StartDemo("error=EINTR:when=" + std::to_string(call));
    // In the key modes, Escape arrives at once and ends the demo.
    ASSERT_TRUE(session->WaitForText(kReady)) << session->Capture();
    session->SendKeys({"Escape"});
    EXPECT_EQ(session->WaitForExit(), 0) << "call " << call;
    EXPECT_EQ(session->ModesAfter(), session->ModesBefore()) << "call " << call;
  }
}

TEST_F(TerminalModesTest, ATerminalWhoseModesCannotBeSetKeepsItsOwn) {
  const auto session =
      StartDemo("error=EIO:when=" + std::to_string(enter_call_));
  EXPECT_EQ(session->WaitForExit(), 2) << session->Capture();
  EXPECT_TRUE(session->WaitForText("cannot set the terminal's modes"))
      << session->Capture();
  EXPECT_EQ(session->ModesAfter(), session->ModesBefore());
}

}  // namespace
