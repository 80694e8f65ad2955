// The sample BBS in the repository: what its generator writes, and a run of
// ordalyn on a copy of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/sorter/ordalyn_run.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace {

namespace fs = std::filesystem;

// Maps each regular file's path below root to its bytes. Relative paths let trees in different
// places compare equal; empty directories and permissions do not count.
std::map<std::string, std::string> TreeFiles(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).string()] =
          test_support::ReadHostFile(entry.path());
  return files;
}

TEST(SampleBbs, IsWhatItsGeneratorWrites) {
  test_support::ScratchTree tree;
  const std::string command =
      std::string(MAKE_SAMPLE_BBS) + " " + tree.Join("sample");
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Equal maps mean the same set of files with the same bytes, so a file missing on either side
  // fails too. The truth value keeps file contents out of a failure message.
  EXPECT_TRUE(TreeFiles(tree.Join("sample")) == TreeFiles(SAMPLE_BBS_DIR));
}

TEST(SampleBbs, SortsOnACopy) {
  test_support::ScratchTree tree;
  // The run rewrites listings in place, so it works on a copy and the repository's sample stays as
  // it is.
  test_support::CopyTree(SAMPLE_BBS_DIR, tree.path());
  const ordalyn_test::RunResult result =
      ordalyn_test::RunOrdalyn(tree.Join("BBS"), tree.path());
  EXPECT_EQ(result.exit_code, 0);
  // Directories appear as their records spell them, in mixed case or without a drive, with a
  // backslash at the end.
  EXPECT_EQ(result.output,
            " Working on Sffiles.BBS in this dir: C:\\FILES\\UPLOADS\\\n"
            " Working on Sffiles.BBS in this dir: C:\\FILES\\UTILS\\\n"
            " Working on Sffiles.BBS in this dir: C:\\Files\\Games\\\n"
            " Working on Sffiles.BBS in this dir: \\FILES\\COMMS\\\n"
            " Working on Sffiles.BBS in this dir: C:\\DOCS\\\n");
  // ARCHIVE has no line in the output above, so its listing must still equal the sample's own
  // bytes.
  EXPECT_EQ(tree.ReadFile("FILES/ARCHIVE/SFFILES.BBS"),
            test_support::ReadHostFile(fs::path(SAMPLE_BBS_DIR) /
                                       "FILES/ARCHIVE/SFFILES.BBS"));
  // The area is spelled Files\Games but the host directory is FILES/GAMES. Both header lines come
  // first, then the entries in ascending order.
  EXPECT_EQ(
      tree.ReadFile("FILES/GAMES/SFFILES.BBS"),
      test_support::CrLfLines(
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
