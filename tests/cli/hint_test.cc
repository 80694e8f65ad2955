// The hint after a failed start: once the sorter's own message is out, one
// line on standard error names the DOS path, where on the host it was
// looked for, and the setting of its drive. Standard output stays as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/cli/program_run.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace {

// The tests append the directory with a closing backslash and a line end, even where the area
// record has no backslash.
constexpr std::string_view kWorking = " Working on Sffiles.BBS in this dir: ";
// This message belongs to standard output, bell included. The hint is compared separately in
// run.errors.
constexpr std::string_view kListingNotFound =
    " Error !  Sffiles.BBS not found !\a\n";

// Each test writes one area record, runs the sorter in BBS and compares both outputs in full. The
// tests differ in the step at which the lookup of the DOS path fails: the drive, the directory or
// the file.
class HintTest : public testing::Test {
 protected:
  void WriteArea(const std::string& directory) {
    tree_.WriteFile("BBS/SFFAREA.DAT",
                    test_support::AreaRecordBytes({.directory = directory}));
  }
  // With false the program gets no drive setting whatever, as RunProgram does not pass on the
  // environment of the test itself.
  cli_test::ProgramRun Run(bool map_drive_c = true) {
    std::map<std::string, std::string> environment;
    if (map_drive_c) environment["DOS_DRIVE_C"] = tree_.path();
    return cli_test::RunProgram(ORDALYN_BINARY, {}, tree_.Join("BBS"),
                                environment);
  }
  test_support::ScratchTree tree_;
};

TEST_F(HintTest, AForgottenDriveSettingNamesTheDefault) {
  // Without a setting C: is the root of the real host, outside the scratch tree. The test holds
  // only as long as the host has no directory of this name there.
  WriteArea("C:\\NO_SUCH_BBS_TREE\\FILES");
  const cli_test::ProgramRun run = Run(/*map_drive_c=*/false);
  // A listing that is not found does not change the exit code, so the hint is the only sign on
  // standard error.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, std::string(kWorking) +
                            "C:\\NO_SUCH_BBS_TREE\\FILES\\\n" +
                            std::string(kListingNotFound));
  EXPECT_EQ(run.errors,
            "ordalyn: C:\\NO_SUCH_BBS_TREE\\FILES\\sffiles.bbs (host path "
            "/NO_SUCH_BBS_TREE/FILES/sffiles.bbs): path not found; C: maps to "
            "/ by default (C: = /)\n");
}

TEST_F(HintTest, AMissingListingNamesTheDriveVariable) {
  WriteArea("C:\\FILES");
  // With the directory in place only the file is lacking, and the hint says "file not found" where
  // the test above gets "path not found".
  tree_.MakeDirectory("FILES");
  const cli_test::ProgramRun run = Run();
  EXPECT_EQ(run.output, std::string(kWorking) + "C:\\FILES\\\n" +
                            std::string(kListingNotFound));
  EXPECT_EQ(run.errors, "ordalyn: C:\\FILES\\sffiles.bbs (host path " +
                            tree_.Join("FILES/sffiles.bbs") +
                            "): file not found; C: maps to " + tree_.path() +
                            " by DOS_DRIVE_C\n");
}

TEST_F(HintTest, AnInvalidDriveNamesItsVariable) {
  // Only C: is mapped. An unmapped drive has no host path, so this hint leaves out the part in
  // brackets that the others have.
  WriteArea("D:\\FILES");
  const cli_test::ProgramRun run = Run();
  EXPECT_EQ(run.output, std::string(kWorking) + "D:\\FILES\\\n" +
                            std::string(kListingNotFound));
  EXPECT_EQ(run.errors,
            "ordalyn: D:\\FILES\\sffiles.bbs: invalid drive; D: is not mapped "
            "(DOS_DRIVE_D is not set)\n");
}

TEST_F(HintTest, AMissingAreaFileNamesTheMainDirectory) {
  // Needed for the start itself: RunProgram changes into BBS before it runs the program.
  tree_.MakeDirectory("BBS");
  const cli_test::ProgramRun run = Run();
  EXPECT_EQ(run.output,
            " Error !  Sffarea.Dat not found !  Are you in the main Sf "
            "directory ?\a\n");
  EXPECT_EQ(run.errors, "ordalyn: C:\\BBS\\sffarea.dat (host path " +
                            tree_.Join("BBS/sffarea.dat") +
                            "): file not found; C: maps to " + tree_.path() +
                            " by DOS_DRIVE_C\n");
}

TEST_F(HintTest, ARunThatEndsWellHasNone) {
  WriteArea("C:\\FILES");
  // A header without entries is enough for a run that ends well and leaves standard error empty.
  tree_.WriteFile("FILES/SFFILES.BBS", "Header\r\n");
  const cli_test::ProgramRun run = Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, std::string(kWorking) + "C:\\FILES\\\n");
  EXPECT_EQ(run.errors, "");
}

}  // namespace
