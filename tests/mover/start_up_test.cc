// The start-up screen and the stops before the first area list.
#include <gtest/gtest.h>

#include <string>

#include "console/scripted_backend.h"
#include "tests/mover/bbs_tree.h"

namespace mover_test {
namespace {

using console::KeyScript;
using console::Keys;

TEST(StartUp, ShowsGreetingUsageAndPrompt) {
  BbsTree tree;
  tree.WriteAreaFile({{"Games", "C:\\FILES\\GAMES"}});
  tree.WriteFile("C:\\FILES\\GAMES\\SFFILES.BBS", "");
  const RunResult run = tree.Run(KeyScript({Keys::Enter}));
  ASSERT_TRUE(run.transcript_read);
  ASSERT_GE(run.transcript.key_screens.size(), 1u);
  const ScreenShot& shot = run.transcript.key_screens[0];
  EXPECT_EQ(shot.Text(10, 10, 20), " Hello Sysop Tester ") << shot.Dump();
  EXPECT_EQ(shot.Text(1, 9, 80), std::string(80, ' '));
  EXPECT_EQ(shot.Row(17),
            " You probably don't need to read the docs to use this program.  "
            "Just keep in   ");
  EXPECT_EQ(shot.Text(28, 23, 23), "Press ENTER to begin...");
}

}  // namespace
}  // namespace mover_test
