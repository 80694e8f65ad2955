// The real program in a real terminal: build/travik in a tmux pane at
// 80 x 25, on a scratch BBS.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/mover/bbs_tree.h"
#include "tests/support/bbs_records.h"
#include "tests/support/tmux_harness.h"

namespace mover_test {
namespace {

using test_support::EntryLine;
using test_support::TmuxOptions;
using test_support::TmuxSession;

const std::string kDoom = EntryLine("DOOM.ZIP", " 12-01-93  Doom, shareware");
const std::string kKeen = EntryLine("KEEN.ZIP", " 04-01-91  Commander Keen");

// SetUp returns with the program running and its start-up screen shown, so a test may send keys at
// once. session_ is declared after tree_ and so is destroyed before it.
class TravikInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::TmuxAvailable()) GTEST_SKIP() << "tmux is missing";
    tree_.WriteAreaFile(
        {{"Games", "C:\\FILES\\GAMES"}, {"Utilities", "C:\\FILES\\UTILS"}});
    tree_.WriteFile("C:\\FILES\\GAMES\\SFFILES.BBS",
                    "Games\r\n" + kDoom + "\r\n" + kKeen + "\r\n");
    tree_.WriteFile("C:\\FILES\\UTILS\\SFFILES.BBS", "Utilities\r\n");
    tree_.WriteFile("C:\\FILES\\GAMES\\DOOM.ZIP", "doom bytes");
    tree_.WriteFile("C:\\FILES\\GAMES\\KEEN.ZIP", "keen bytes");
    TmuxOptions options;
    // Maps C: to the scratch tree; without it the DOS paths would start at the host's root
    // directory.
    options.environment = {"DOS_DRIVE_C=" + tree_.root()};
    // exec puts the program in the shell's place, so the exit code seen at the end is its own.
    session_ = TmuxSession::Start(
        {"sh", "-c", "cd '" + tree_.root() + "/SF' && exec '" TRAVIK_PATH "'"},
        options);
    ASSERT_NE(session_, nullptr);
    ASSERT_TRUE(session_->WaitForText("Press ENTER to begin..."))
        << session_->Capture();
  }

  // Sends keys and waits for the screen they lead to.
  void Step(const std::vector<std::string>& keys, const std::string& then) {
    session_->SendKeys(keys);
    ASSERT_TRUE(session_->WaitForText(then)) << session_->Capture();
  }

  // The wait for the exit has to come first: modes read while the program still runs could be the
  // ones it works in, not the ones it leaves behind.
  void ExpectCleanEnd(int exit_code) {
    const std::optional<int> code = session_->WaitForExit();
    ASSERT_TRUE(code.has_value()) << session_->Capture();
    EXPECT_EQ(*code, exit_code);
    EXPECT_EQ(session_->ModesAfter(), session_->ModesBefore());
    EXPECT_FALSE(session_->AlternateScreenOn());
  }

  BbsTree tree_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(TravikInTmux, StartUpScreen) {
  const std::string screen = session_->Capture();
  EXPECT_NE(screen.find("          Hello Sysop Tester"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find(" mind the escape key can be used to quit at any "
                        "time,  and you MUST mark the"),
            std::string::npos);
  // Escape in the first source list: no area, no listing in the main
  // directory, a silent end.
  Step({"Enter"}, "Highlight the area of your choice and press enter.");
  EXPECT_NE(session_->Capture().find(
                "╒════ Highlight the area of your choice and press enter. "
                "═════╕"),
            std::string::npos)
      << session_->Capture();
  session_->SendKeys({"Escape"});
  ExpectCleanEnd(0);
}

TEST_F(TravikInTmux, WholeMove) {
  Step({"Enter"}, "Highlight the area of your choice");
  Step({"Enter"}, "Mark the file(s) you want to move");
  EXPECT_NE(session_->Capture().find("DOOM.ZIP         , 12-01-93"),
            std::string::npos);
  // The wait is for the mark on the second file, the last one these keys set, so both files are
  // marked before Enter is sent.
  Step({"Space", "Down", "Space"}, "√KEEN.ZIP");
  Step({"Enter"}, "» Select a different area you are working in this one now.");
  // The list opens on the area being worked in, which is not a target; Down goes on to Utilities.
  Step({"Down", "Enter"}, "Do you want to keep working in this area [Y/n] ?");
  Step({"n"}, "Do you want to work in a new area [N/y] ?");
  session_->SendKeys({"n"});
  ExpectCleanEnd(0);
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\GAMES\\SFFILES.BBS"), "Games\r\n");
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\UTILS\\SFFILES.BBS"),
            "Utilities\r\n" + kDoom + "\r\n" + kKeen + "\r\n");
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\UTILS\\DOOM.ZIP"), "doom bytes");
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\UTILS\\KEEN.ZIP"), "keen bytes");
  EXPECT_FALSE(tree_.Exists("C:\\FILES\\GAMES\\DOOM.ZIP"));
}

// A BBS node uploads while the overwrite question waits: its line, even
// one ended by a byte 26, stays in the target listing, and Travik's next
// line follows it where every reader sees it.
TEST_F(TravikInTmux, ANodeLineAddedDuringTheBatchStays) {
  // The file in the way makes the run stop at a question. DOOM.ZIP has no such clash, so it is
  // already moved and listed by then.
  tree_.WriteFile("C:\\FILES\\UTILS\\KEEN.ZIP", "older keen");
  Step({"Enter"}, "Highlight the area of your choice");
  Step({"Enter"}, "Mark the file(s) you want to move");
  Step({"Space", "Down", "Space"}, "√KEEN.ZIP");
  Step({"Enter"}, "» Select a different area you are working in this one now.");
  Step({"Down", "Enter"}, "was found in the target directory.");
  const std::string upload = EntryLine("UPLOAD.ZIP", " 12-24-94  Node upload");
  tree_.AppendFile("C:\\FILES\\UTILS\\SFFILES.BBS", upload + "\r\n\x1A");
  Step({"y"}, "Do you want to keep working in this area [Y/n] ?");
  Step({"n"}, "Do you want to work in a new area [N/y] ?");
  session_->SendKeys({"n"});
  ExpectCleanEnd(0);
  // The byte 26 is gone: the line of KEEN.ZIP starts where it stood, so a reader that stops at
  // that byte still sees the line.
  EXPECT_EQ(
      tree_.ReadFile("C:\\FILES\\UTILS\\SFFILES.BBS"),
      "Utilities\r\n" + kDoom + "\r\n" + upload + "\r\n" + kKeen + "\r\n");
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\UTILS\\KEEN.ZIP"), "keen bytes");
}

TEST(TravikWithoutTerminal, SaysSoAndFails) {
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    dup2(output[1], STDERR_FILENO);
    close(output[0]);
    execl(TRAVIK_PATH, TRAVIK_PATH, static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit keeps the child from running the test program's own exit
    // handlers. The 127 would pass the check for a nonzero code, but the missing text would still
    // fail the test.
    _exit(127);
  }
  // While the parent holds a write end, read never reports the end of the pipe, and the loop below
  // would hang.
  close(output[1]);
  std::string text;
  char buffer[256];
  // Reading to the end before waitpid keeps a child with much to print from blocking on a full
  // pipe while the parent waits for it.
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(output[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_EQ(text, "Travik needs a terminal: start it in a terminal window.\n");
}

}  // namespace
}  // namespace mover_test
