// The sample BBS in the repository: what its generator writes, and a run of
// ordalyn on a copy of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/bbsdata/bbs_tree.h"
#include "tests/sorter/ordalyn_run.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> TreeFiles(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).string()] =
          bbs_test::ReadHostFile(entry.path());
  return files;
}

TEST(SampleBbs, IsWhatItsGeneratorWrites) {
  bbs_test::ScratchTree tree;
  const std::string command = std::string(MAKE_SAMPLE_BBS) + " " +
                              (tree / "sample").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(TreeFiles(tree / "sample") == TreeFiles(SAMPLE_BBS_DIR));
}

TEST(SampleBbs, SortsOnACopy) {
  bbs_test::ScratchTree tree;
  fs::copy(SAMPLE_BBS_DIR, tree.root(), fs::copy_options::recursive);
  const ordalyn_test::RunResult result =
      ordalyn_test::RunOrdalyn(tree / "BBS", tree.root());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            " Working on Sffiles.BBS in this dir: C:\\FILES\\UPLOADS\\\n"
            " Working on Sffiles.BBS in this dir: C:\\FILES\\UTILS\\\n"
            " Working on Sffiles.BBS in this dir: C:\\Files\\Games\\\n"
            " Working on Sffiles.BBS in this dir: \\FILES\\COMMS\\\n"
            " Working on Sffiles.BBS in this dir: C:\\DOCS\\\n");
  EXPECT_EQ(tree.Read("FILES/ARCHIVE/SFFILES.BBS"),
            bbs_test::ReadHostFile(fs::path(SAMPLE_BBS_DIR) /
                                   "FILES/ARCHIVE/SFFILES.BBS"));
  EXPECT_EQ(tree.Read("FILES/GAMES/SFFILES.BBS"),
            bbs_test::CrLfLines(
                {"Games: door games and shareware",
                 "Doors run from the main menu, G)ames",
                 "ADVENT.ZIP       ,      83 05-05-93  The original Colossal "
                 "Cave Adventure",
                 "CHESS.ZIP        ,      76 01-20-94  Chess with a 2000 ELO "
                 "opponent",
                 "DOOM19S.ZIP      ,      78 10-01-94  DOOM shareware episode "
                 "1, v1.9",
                 "LORD.ZIP         ,      79 11-11-94  Legend of the Red Dragon "
                 "door game",
                 "TETRIS.ZIP       ,      74 06-06-94  Falling blocks, VGA "
                 "version"}));
}

}  // namespace
