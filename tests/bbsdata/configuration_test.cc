// SFNODE.DAT and SFSYSTEM.DAT: where the greeting name is found.
#include "bbsdata/configuration.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace {

// Both offsets are those of the length bytes; the texts start one byte later, at 19 and 93.
constexpr std::size_t kSystemDirectoryOffset = 18;
constexpr std::size_t kGreetingNameOffset = 92;

class GreetingTest : public testing::Test {
 protected:
  // C: is tree_/c, D: is tree_/d; the program starts in C:\SF.
  GreetingTest() {
    tree_.MakeDirectory("c/SF");
    tree_.MakeDirectory("d");
  }

  // Each disk starts afresh in C:\SF with C: and D: as its two drives. A test keeps the one it
  // made, because the current directory it checks afterwards belongs to that disk.
  dos::DosDisk Disk() const {
    std::array<std::optional<std::string>, 26> roots;
    roots['C' - 'A'] = tree_.Join("c");
    roots['D' - 'A'] = tree_.Join("d");
    return dos::DosDisk(dos::DriveTable(roots, tree_.Join("c/SF")));
  }

  // The node file goes into the start directory, where the search for the name begins. Its text
  // decides where the system file is looked for, so the two writers have to agree in each test.
  void WriteNode(std::string_view system_directory, int length_byte = -1) {
    tree_.WriteFile("c/SF/SFNODE.DAT",
                    test_support::ConfigRecordBytes(
                        kSystemDirectoryOffset, system_directory, length_byte));
  }
  // relative is a host path below the tree: "d/SPITFIRE/SFSYSTEM.DAT" is D:\SPITFIRE\SFSYSTEM.DAT
  // to the disk.
  void WriteSystem(std::string_view relative, std::string_view name,
                   int length_byte = -1) {
    tree_.WriteFile(relative, test_support::ConfigRecordBytes(
                                  kGreetingNameOffset, name, length_byte));
  }

  // The greeting of a read that did not fail.
  static bbsdata::GreetingResult Greeting(dos::DosDisk& disk) {
    dos::DosResult<bbsdata::GreetingResult> result =
        bbsdata::ReadGreetingName(disk);
    EXPECT_EQ(result.error(), dos::DosError::kOk);
    // A failed read has already been reported above; the empty result lets the test go on without
    // calling value() on an error.
    return result.ok() ? std::move(result).value() : bbsdata::GreetingResult{};
  }

  test_support::ScratchTree tree_;
};

// The whole path once: the node file in C:\SF names the system directory, the system file there
// gives the name, and the current directory is C:\SF again at the end.
TEST_F(GreetingTest, ReadsTheNameAndReturnsToTheStartDirectory) {
  WriteNode("C:\\SF\\SYSTEM\\");
  WriteSystem("c/SF/SYSTEM/SFSYSTEM.DAT", "Harald Sysop");
  dos::DosDisk disk = Disk();
  const bbsdata::GreetingResult result = Greeting(disk);
  EXPECT_EQ(result.status, bbsdata::GreetingStatus::kRead);
  EXPECT_EQ(result.GreetingName, "Harald Sysop");
  EXPECT_EQ(disk.CurrentDirectory(), "C:\\SF");
}

// An empty name is still a name that was read: the status is kRead, not one of the missing-file
// ones.
TEST_F(GreetingTest, AnEmptySystemDirectoryIsTheStartDirectory) {
  WriteNode("");
  WriteSystem("c/SF/sfsystem.dat", "");
  dos::DosDisk disk = Disk();
  const bbsdata::GreetingResult result = Greeting(disk);
  EXPECT_EQ(result.status, bbsdata::GreetingStatus::kRead);
  EXPECT_EQ(result.GreetingName, "");
}

// "D:\" acts like "D:" here: it selects the drive and keeps that drive's own current directory,
// CFG. Each of the two system files has its own text, so a read from the root would show.
TEST_F(GreetingTest, ARootOfADriveChangesTheDriveOnly) {
  WriteNode("D:\\");
  WriteSystem("d/CFG/SFSYSTEM.DAT", "Found in D's current directory");
  WriteSystem("d/SFSYSTEM.DAT", "Found in D's root");
  dos::DosDisk disk = Disk();
  // This sets D's current directory and makes D: current as well. The next call goes back to C:,
  // whose own directory is still \SF.
  ASSERT_EQ(disk.ChangeDirectory("D:\\CFG"), dos::DosError::kOk);
  ASSERT_EQ(disk.ChangeDirectory("C:"), dos::DosError::kOk);
  const bbsdata::GreetingResult result = Greeting(disk);
  EXPECT_EQ(result.GreetingName, "Found in D's current directory");
  EXPECT_EQ(disk.CurrentDirectory(), "C:\\SF");
}

TEST_F(GreetingTest, AnotherDriveIsCurrentOnlyWhileTheNameIsRead) {
  WriteNode("D:\\SPITFIRE\\");
  WriteSystem("d/SPITFIRE/SFSYSTEM.DAT", "On D");
  dos::DosDisk disk = Disk();
  const bbsdata::GreetingResult result = Greeting(disk);
  EXPECT_EQ(result.GreetingName, "On D");
  EXPECT_EQ(disk.CurrentDirectory(), "C:\\SF");
  // Going back to C: does not undo the change on D:, because each drive keeps a current directory
  // of its own.
  EXPECT_EQ(disk.drives().CurrentDirectory('D'), "\\SPITFIRE");
}

TEST_F(GreetingTest, LengthBytesAreCutAtTheRecordsEnd) {
  // 237 characters reach the record's end from offset 19, 163 from 93.
  const std::string directory(233, 'S');
  WriteNode("C:\\" + directory + "\\", 255);
  WriteSystem("c/" + directory + "/SFSYSTEM.DAT", std::string(163, 'n'), 255);
  dos::DosDisk disk = Disk();
  const bbsdata::GreetingResult result = Greeting(disk);
  EXPECT_EQ(result.status, bbsdata::GreetingStatus::kRead);
  EXPECT_EQ(result.GreetingName, std::string(163, 'n'));
}

// A missing file is a status and not an error, so the kOk check inside Greeting holds here too.
TEST_F(GreetingTest, AMissingNodeFileIsReported) {
  dos::DosDisk disk = Disk();
  EXPECT_EQ(Greeting(disk).status, bbsdata::GreetingStatus::kNodeFileMissing);
}

TEST_F(GreetingTest, AMissingSystemFileIsReportedInTheSystemDirectory) {
  WriteNode("D:\\SPITFIRE\\");
  tree_.MakeDirectory("d/SPITFIRE");
  dos::DosDisk disk = Disk();
  EXPECT_EQ(Greeting(disk).status, bbsdata::GreetingStatus::kSystemFileMissing);
  // Unlike after a successful read, the disk stays in the system directory when the system file is
  // missing.
  EXPECT_EQ(disk.CurrentDirectory(), "D:\\SPITFIRE");
}

// The failures past the opens are returned for the program's fatal I/O stop,
// with the DOS code the stop then shows.
TEST_F(GreetingTest, AShortNodeFileReadsPastItsEnd) {
  // The length byte at 18 lies within these 100 bytes, yet the read fails: the record must be
  // there as a whole.
  tree_.WriteFile("c/SF/SFNODE.DAT", std::string(100, '\0'));
  dos::DosDisk disk = Disk();
  EXPECT_EQ(bbsdata::ReadGreetingName(disk).error(),
            dos::DosError::kReadPastEnd);
}

TEST_F(GreetingTest, AShortSystemFileReadsPastItsEnd) {
  WriteNode("D:\\SPITFIRE\\");
  // One byte short of a record is enough for the error.
  tree_.WriteFile("d/SPITFIRE/SFSYSTEM.DAT", std::string(255, 'n'));
  dos::DosDisk disk = Disk();
  EXPECT_EQ(bbsdata::ReadGreetingName(disk).error(),
            dos::DosError::kReadPastEnd);
}

TEST_F(GreetingTest, AMissingSystemDirectoryIsNotFound) {
  WriteNode("C:\\NOWHERE\\");
  dos::DosDisk disk = Disk();
  EXPECT_EQ(bbsdata::ReadGreetingName(disk).error(),
            dos::DosError::kPathNotFound);
  // The failed change leaves the current directory as it was.
  EXPECT_EQ(disk.CurrentDirectory(), "C:\\SF");
}

}  // namespace
