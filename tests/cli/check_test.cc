// --check on a file base with each kind of fault: the report names each
// file and area, the exit code says whether anything is wrong, and nothing
// on disk changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/program_run.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"
#include "tests/support/tree_snapshot.h"

namespace {

using test_support::AreaSetup;
using test_support::CrLfLines;
using test_support::EntryLine;

// Each test gets a fresh fixture, so the scratch tree begins empty and is shared by no other test.
// Its root plays drive C:, which makes C:\FILES\ONE the same place as FILES/ONE in the tree. A
// test writes its areas, listings and files first and calls Check last, because the snapshot in
// Check has to cover all of them.
class CheckTest : public testing::Test {
 protected:
  // The position in the vector sets the area number in the report, counted from 1. An inactive
  // area still uses up its number.
  void WriteAreas(const std::vector<AreaSetup>& areas) {
    tree_.WriteFile("BBS/SFFAREA.DAT", test_support::AreaFileBytes(areas));
  }
  // The first line is a header and not an entry: two names make a report of "2 entries", and an
  // empty vector leaves a valid listing with 0 entries. The names go in with their case unchanged,
  // which lets a test list b.zip for a file called B.ZIP.
  void WriteListing(const std::string& directory,
                    const std::vector<std::string>& names) {
    std::vector<std::string> lines{"Header line"};
    for (const std::string& name : names) {
      lines.push_back(EntryLine(name, "  1 A file"));
    }
    tree_.WriteFile(directory + "/SFFILES.BBS", CrLfLines(lines));
  }
  // Runs --check in the BBS main directory with C: on the tree; the tree
  // must come out of it as it went in.
  cli_test::ProgramRun Check(const std::string& program = ORDALYN_BINARY) {
    // Taken before the start of the program, so that a file it creates, changes or removes shows
    // up as a difference below.
    const test_support::TreeSnapshot before =
        test_support::SnapshotTree(tree_.path());
    cli_test::ProgramRun run =
        cli_test::RunProgram(program, {"--check"}, tree_.Join("BBS"),
                             {{"DOS_DRIVE_C", tree_.path()}});
    // EXPECT and not ASSERT, since gtest's ASSERT macros leave with a plain return and do not
    // compile in a function that returns a ProgramRun.
    EXPECT_EQ(test_support::SnapshotTree(tree_.path()), before);
    EXPECT_EQ(run.errors, "");
    return run;
  }
  // The block that opens each expected report. It depends on Check mapping only C: and starting in
  // BBS; a second drive in the environment would need a line here.
  std::string Drives() const {
    return "Drives:\n  C:  " + tree_.path() +
           "  (DOS_DRIVE_C)\nCurrent directory: C:\\BBS\n";
  }
  test_support::ScratchTree tree_;
};

TEST_F(CheckTest, ACleanFileBaseIsNothingWrong) {
  // The first directory has no closing backslash and the second has one, yet both are reported
  // with exactly one. The second is also in lower case: the DOS path repeats it as written, while
  // the host path shows FILES/TWO as it is on disk.
  WriteAreas({{.name = "One", .directory = "C:\\FILES\\ONE"},
              {.name = "Two", .directory = "C:\\files\\two\\"}});
  // The listing says b.zip and the disk has B.ZIP. Neither a missing nor an unlisted file may be
  // reported, so names have to match without regard to case.
  WriteListing("FILES/ONE", {"A.ZIP", "b.zip"});
  tree_.WriteFile("FILES/ONE/A.ZIP", "a");
  tree_.WriteFile("FILES/ONE/B.ZIP", "b");
  WriteListing("FILES/TWO", {});
  // Both programs must give the same report. They can share one tree because Check proves that the
  // first run left it unchanged.
  for (const std::string program : {ORDALYN_BINARY, TRAVIK_BINARY}) {
    const cli_test::ProgramRun run = Check(program);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, Drives() +
                              "\nArea 1: One\n"
                              "  DOS path:  C:\\FILES\\ONE\\\n"
                              "  host path: " +
                              tree_.Join("FILES/ONE") +
                              "\n"
                              "  listing:   SFFILES.BBS, 2 entries\n"
                              "\nArea 2: Two\n"
                              "  DOS path:  C:\\files\\two\\\n"
                              "  host path: " +
                              tree_.Join("FILES/TWO") +
                              "\n"
                              "  listing:   SFFILES.BBS, 0 entries\n"
                              "\n2 active areas, 2 entries: nothing wrong.\n");
  }
}

TEST_F(CheckTest, NamesEachFaultOfTheFileBase) {
  // Gone is inactive and its directory does not exist, but it must cause no fault and no section.
  // The report therefore goes from area 1 to area 3, and its total is 5 active areas out of the 6
  // records.
  WriteAreas({{.name = "Uploads", .directory = "C:\\FILES\\UPLOADS"},
              {.name = "Gone", .directory = "C:\\NOWHERE", .inactive = 1},
              {.name = "Utilities", .directory = "C:\\FILES\\UTILS\\"},
              {.name = "CD-ROM", .directory = "D:\\CDROM\\"},
              {.name = "Old", .directory = "C:\\FILES\\OLD\\"},
              {.name = "Empty", .directory = "C:\\FILES\\EMPTY\\"}});
  // One entry for each outcome: A.ZIP is present, GONE.ZIP has no file, and SHARED.ZIP is listed
  // again in area 3.
  WriteListing("FILES/UPLOADS", {"A.ZIP", "GONE.ZIP", "SHARED.ZIP"});
  tree_.WriteFile("FILES/UPLOADS/A.ZIP", "a");
  tree_.WriteFile("FILES/UPLOADS/SHARED.ZIP", "s");
  // The programs' own scratch files are no unlisted files.
  tree_.WriteFile("FILES/UPLOADS/sffiles.tmp", "");
  tree_.WriteFile("FILES/UPLOADS/.SFFILES.BBS.x1Y2z3", "");
  tree_.WriteFile("FILES/UPLOADS/A.ZIP.travik-replaced", "");
  // The lower case shared.zip has to count as the same name as SHARED.ZIP in area 1, and the
  // report gives it once, in upper case.
  WriteListing("FILES/UTILS", {"B.ZIP", "shared.zip"});
  tree_.WriteFile("FILES/UTILS/B.ZIP", "b");
  tree_.WriteFile("FILES/UTILS/SHARED.ZIP", "s");
  tree_.WriteFile("FILES/UTILS/extra.txt", "x");
  // A subdirectory is not an unlisted file, so extra.txt must be the only name reported for this
  // area.
  tree_.MakeDirectory("FILES/UTILS/SUBDIR");
  // EMPTY exists without a listing, which gives DOS error 2 for the listing. FILES/OLD is never
  // created, which gives DOS error 3 for the directory itself.
  tree_.MakeDirectory("FILES/EMPTY");

  const cli_test::ProgramRun run = Check();
  EXPECT_EQ(run.exit_code, 1);
  // The last line adds up the sections: 3 + 2 = 5 entries, areas 4 and 5 not reachable, the
  // listing of area 6 not read, and one name each for GONE.ZIP, extra.txt and SHARED.ZIP. A change
  // to the files above has to be carried into both the section and this sum.
  EXPECT_EQ(run.output,
            Drives() +
                "\nArea 1: Uploads\n"
                "  DOS path:  C:\\FILES\\UPLOADS\\\n"
                "  host path: " +
                tree_.Join("FILES/UPLOADS") +
                "\n"
                "  listing:   SFFILES.BBS, 3 entries\n"
                "  missing files: GONE.ZIP\n"
                "\nArea 3: Utilities\n"
                "  DOS path:  C:\\FILES\\UTILS\\\n"
                "  host path: " +
                tree_.Join("FILES/UTILS") +
                "\n"
                "  listing:   SFFILES.BBS, 2 entries\n"
                "  unlisted files: extra.txt\n"
                "\nArea 4: CD-ROM\n"
                "  DOS path:  D:\\CDROM\\\n"
                "  host path: none: invalid drive (DOS error 15)\n"
                "\nArea 5: Old\n"
                "  DOS path:  C:\\FILES\\OLD\\\n"
                "  host path: " +
                tree_.Join("FILES/OLD") +
                ": path not found (DOS error 3)\n"
                "\nArea 6: Empty\n"
                "  DOS path:  C:\\FILES\\EMPTY\\\n"
                "  host path: " +
                tree_.Join("FILES/EMPTY") +
                "\n"
                "  listing:   SFFILES.BBS not found (DOS error 2)\n"
                "\nFiles listed in more than one area:\n"
                "  SHARED.ZIP: areas 1, 3\n"
                "\n5 active areas, 5 entries: 2 areas not reachable, 1 "
                "listing not read, 1 file missing, 1 file not listed, 1 file "
                "listed in more than one area.\n");
}

TEST_F(CheckTest, WithoutTheAreaFileSaysWhereItLooked) {
  // The directory must exist even without an area file, because RunProgram changes into it and the
  // child would otherwise end with 126 before the program starts.
  tree_.MakeDirectory("BBS");
  const cli_test::ProgramRun run = Check();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output,
            Drives() + "\nSFFAREA.DAT in C:\\BBS (" +
                tree_.Join("BBS/sffarea.dat") +
                "): not found (DOS error 2)\n"
                "No file areas: start the check in the BBS main directory.\n");
}

}  // namespace
