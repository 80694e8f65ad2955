// Both programs with their drives from an emulator's config file: the mount
// lines are used, and a config that cannot be read stops the program before
// it touches a file.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/program_run.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"
#include "tests/support/tree_snapshot.h"

namespace {

using test_support::CrLfLines;
using test_support::EntryLine;

// The DOS drive is the subdirectory dos and not the root of the tree. This leaves room for a
// config in conf beside it, which reaches the drive by a relative path.
class DriveSettingsRunTest : public testing::Test {
 protected:
  // Four entries out of order: the sorter rewrites the listing.
  void SetUp() override {
    tree_.WriteFile("dos/BBS/SFFAREA.DAT",
                    test_support::AreaRecordBytes({.directory = "C:\\FILES"}));
    tree_.WriteFile(
        "dos/FILES/SFFILES.BBS",
        CrLfLines({EntryLine("D.ZIP", "4"), EntryLine("C.ZIP", "3"),
                   EntryLine("B.ZIP", "2"), EntryLine("A.ZIP", "1")}));
  }
  test_support::ScratchTree tree_;
};

TEST_F(DriveSettingsRunTest, TheConfigsMountLinesMapTheDrives) {
  // The relative path counts from the directory of the config, conf, and so leads to dos. Counted
  // from the current directory dos/BBS it would give dos/dos, which does not exist, and the run
  // would not find the listing.
  tree_.WriteFile("conf/dosbox.conf",
                  "[autoexec]\n"
                  "mount c \"../dos\" -nocachedir\n"
                  "imgmount d cd.iso -t iso\n"
                  "c:\n");
  // DOS_DRIVE_C is not set here, so C: can only come from the mount line.
  const cli_test::ProgramRun run = cli_test::RunProgram(
      ORDALYN_BINARY, {}, tree_.Join("dos/BBS"),
      {{"DOS_DRIVES_FROM", tree_.Join("conf/dosbox.conf")}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, " Working on Sffiles.BBS in this dir: C:\\FILES\\\n");
  EXPECT_EQ(run.errors, "ordalyn: warning: " + tree_.Join("conf/dosbox.conf") +
                            " line 3: imgmount D mounts a disk image, not a "
                            "host directory; it maps no drive\n");
  EXPECT_EQ(tree_.ReadFile("dos/FILES/SFFILES.BBS"),
            CrLfLines({EntryLine("A.ZIP", "1"), EntryLine("B.ZIP", "2"),
                       EntryLine("C.ZIP", "3"), EntryLine("D.ZIP", "4")}));
}

TEST_F(DriveSettingsRunTest, AConfigThatCannotBeReadStopsBeforeAnyFile) {
  // Nothing creates conf, so opening the config fails and the error text is the system's own for a
  // path that does not exist.
  const std::string config = tree_.Join("conf/missing.conf");
  const test_support::TreeSnapshot before =
      test_support::SnapshotTree(tree_.path());
  // The sorter runs without arguments, the mover with --check. Both must fail with code 2 and an
  // empty standard output, so the error has to come before the first line of a normal run or
  // report.
  for (const auto& [binary, name, arguments] :
       {std::tuple{ORDALYN_BINARY, "ordalyn", std::vector<std::string>{}},
        std::tuple{TRAVIK_BINARY, "travik",
                   std::vector<std::string>{"--check"}}}) {
    const cli_test::ProgramRun run =
        cli_test::RunProgram(binary, arguments, tree_.Join("dos/BBS"),
                             {{"DOS_DRIVES_FROM", config}});
    EXPECT_EQ(run.exit_code, 2) << name;
    EXPECT_EQ(run.output, "") << name;
    EXPECT_EQ(run.errors, std::string(name) +
                              ": DOS_DRIVES_FROM: cannot read " + config +
                              ": No such file or directory\n");
  }
  // One comparison covers both runs. The unsorted listing makes it sensitive: a sorter that went
  // on would have put A.ZIP first.
  EXPECT_EQ(test_support::SnapshotTree(tree_.path()), before);
}

}  // namespace
