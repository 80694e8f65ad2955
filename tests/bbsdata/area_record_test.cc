// SFFAREA.DAT: the record layout, the path rule and the reading of the file.
#include "bbsdata/area_record.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace {

using test_support::AreaRecordBytes;
using test_support::AreaSetup;

// The span has a fixed extent, so bytes must hold exactly kAreaRecordSize bytes; another length is
// undefined behaviour, not a failed test. The callers pass a temporary string and look at the
// record after it is gone, so the decoded texts must not point into bytes.
bbsdata::AreaRecord Decode(const std::string& bytes) {
  const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
  return bbsdata::DecodeAreaRecord(
      std::span<const std::byte, bbsdata::kAreaRecordSize>(first,
                                                           bytes.size()));
}

struct PathCase {
  std::string directory;
  std::string area_path;
};

class NormaliseAreaPath : public testing::TestWithParam<PathCase> {};

TEST_P(NormaliseAreaPath, EndsThePathWithABackslash) {
  EXPECT_EQ(bbsdata::NormaliseAreaPath(GetParam().directory),
            GetParam().area_path);
}

// An empty directory becomes the root, and a backslash that is already there is not doubled. "D:"
// turns into "D:\", which names the root of D: and no longer its current directory. The two long
// cases stand at the edge: 60 characters without a backslash grow to 61, while 59 and a backslash
// stay at 60.
INSTANTIATE_TEST_SUITE_P(
    AreaRecord, NormaliseAreaPath,
    testing::Values(PathCase{"", "\\"}, PathCase{"C:\\FILES", "C:\\FILES\\"},
                    PathCase{"C:\\FILES\\", "C:\\FILES\\"},
                    PathCase{"D:", "D:\\"},
                    PathCase{std::string(60, 'A'), std::string(60, 'A') + "\\"},
                    PathCase{std::string(59, 'A') + "\\",
                             std::string(59, 'A') + "\\"}));

// The space before the name and the one after the directory must come through: decoding trims
// nothing, so a caller that wants trimmed text has to do it itself.
TEST(DecodeAreaRecord, TakesTheFieldsAsStored) {
  const bbsdata::AreaRecord record = Decode(AreaRecordBytes(
      {.name = " Uploads", .directory = "C:\\BBS\\UPLOADS ", .inactive = 0}));
  EXPECT_EQ(record.AreaName, " Uploads");
  EXPECT_EQ(record.AreaDirectory, "C:\\BBS\\UPLOADS ");
  EXPECT_EQ(record.Inactive, 0);
}

// The stored lengths 255 and 200 claim more than the 40 and 60 characters the fields can hold.
// Without the cut the name would run on into the directory's bytes.
TEST(DecodeAreaRecord, CutsLengthBytesBeyondTheirField) {
  const bbsdata::AreaRecord record =
      Decode(AreaRecordBytes({.name = std::string(40, 'N'),
                              .directory = std::string(60, 'D'),
                              .name_length = 255,
                              .directory_length = 200}));
  EXPECT_EQ(record.AreaName, std::string(40, 'N'));
  EXPECT_EQ(record.AreaDirectory, std::string(60, 'D'));
}

class AreaFileTest : public testing::Test {
 protected:
  // The directories handed on, in order, or nullopt when not opened.
  std::optional<std::vector<std::string>> Visit() {
    // Each call opens a disk of its own, so a test can rewrite the file and visit it again.
    dos::DosDisk disk = tree_.Disk("BBS");
    std::vector<std::string> visited;
    const dos::DosResult<bbsdata::AreaFileStatus> status =
        bbsdata::ReadAreaRecords(disk, [&](const bbsdata::AreaRecord& record) {
          visited.push_back(record.AreaDirectory);
        });
    EXPECT_EQ(status.error(), dos::DosError::kOk);
    // ok() has to be asked before value(). A file that is not there counts as a success with
    // status kNotOpened, and it comes back as nullopt; an opened file without a complete active
    // record gives an empty vector. The tests below rely on that difference.
    if (!status.ok() || status.value() == bbsdata::AreaFileStatus::kNotOpened) {
      return std::nullopt;
    }
    return visited;
  }
  test_support::ScratchTree tree_;
};

// Both 1 and 255 switch a record off, so the flag is not compared with 1 alone. D after the two
// shows that reading goes on past them.
TEST_F(AreaFileTest, PassesOverInactiveRecords) {
  tree_.WriteFile("BBS/SFFAREA.DAT",
                  AreaRecordBytes({.directory = "A"}) +
                      AreaRecordBytes({.directory = "B", .inactive = 1}) +
                      AreaRecordBytes({.directory = "C", .inactive = 255}) +
                      AreaRecordBytes({.directory = "D"}));
  EXPECT_EQ(Visit(), (std::vector<std::string>{"A", "D"}));
}

// The file has 256 + 44 = 300 bytes: one whole record, and a rest that is dropped without an
// error.
TEST_F(AreaFileTest, IgnoresAnIncompleteLastRecord) {
  tree_.WriteFile("BBS/SFFAREA.DAT",
                  AreaRecordBytes({.directory = "A"}) + std::string(44, 'x'));
  EXPECT_EQ(Visit(), (std::vector<std::string>{"A"}));
}

// One byte short of a record and no bytes at all are both files that open, hence an empty vector
// and not nullopt.
TEST_F(AreaFileTest, HoldsNoRecordBelow256Bytes) {
  tree_.WriteFile("BBS/SFFAREA.DAT",
                  AreaRecordBytes({.directory = "A"}).substr(0, 255));
  EXPECT_EQ(Visit(), std::vector<std::string>{});
  tree_.WriteFile("BBS/SFFAREA.DAT", "");
  EXPECT_EQ(Visit(), std::vector<std::string>{});
}

// The 32768 inactive records take the indices 0 to 32767, so LAST has index 32768, one more than a
// signed 16-bit counter can hold. They are inactive so that the result stays a single name.
TEST_F(AreaFileTest, ReachesRecordsPast32768) {
  std::string bytes;
  const std::string inactive =
      AreaRecordBytes({.directory = "OFF", .inactive = 1});
  for (int n = 0; n < 32768; ++n) bytes += inactive;
  bytes += AreaRecordBytes({.directory = "LAST"});
  tree_.WriteFile("BBS/SFFAREA.DAT", bytes);
  EXPECT_EQ(Visit(), (std::vector<std::string>{"LAST"}));
}

TEST_F(AreaFileTest, IsFoundWhateverItsCase) {
  tree_.WriteFile("BBS/SfFArea.dat", AreaRecordBytes({.directory = "A"}));
  EXPECT_EQ(Visit(), (std::vector<std::string>{"A"}));
}

// The directory is made first, so that the file alone is missing and not its path.
TEST_F(AreaFileTest, ReportsAFileThatIsNotThere) {
  tree_.MakeDirectory("BBS");
  EXPECT_EQ(Visit(), std::nullopt);
}

// A directory in the file's place is there but refuses the open: its error
// goes to the program's fatal I/O stop, not to the not-found message.
TEST_F(AreaFileTest, ReturnsTheErrorOfARefusedOpen) {
  tree_.MakeDirectory("BBS/SFFAREA.DAT");
  dos::DosDisk disk = tree_.Disk("BBS");
  const dos::DosResult<bbsdata::AreaFileStatus> status =
      bbsdata::ReadAreaRecords(disk, [](const bbsdata::AreaRecord&) {});
  EXPECT_EQ(status.error(), dos::DosError::kAccessDenied);
}

// A failure past the open is returned for the program's fatal I/O stop, after
// the records read before it were handed on.
TEST_F(AreaFileTest, AFileCutWhileReadReadsPastItsEnd) {
  tree_.WriteFile("BBS/SFFAREA.DAT", AreaRecordBytes({.directory = "A"}) +
                                         AreaRecordBytes({.directory = "B"}));
  dos::DosDisk disk = tree_.Disk("BBS");
  std::vector<std::string> visited;
  const dos::DosResult<bbsdata::AreaFileStatus> status =
      bbsdata::ReadAreaRecords(disk, [&](const bbsdata::AreaRecord& record) {
        visited.push_back(record.AreaDirectory);
        // B is cut off while A is being handed on, so the next read finds nothing where a record
        // was. That must be an error and not a quiet end after A, unlike a tail that was
        // incomplete from the start.
        tree_.WriteFile("BBS/SFFAREA.DAT", AreaRecordBytes({.directory = "A"}));
      });
  EXPECT_EQ(status.error(), dos::DosError::kReadPastEnd);
  EXPECT_EQ(visited, std::vector<std::string>{"A"});
}

}  // namespace
