// Appending to a listing: the new lines stand on lines of their own and
// take the place of an end-of-text mark.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "bbsdata/listing.h"
#include "tests/support/scratch_tree.h"

namespace {

// name becomes part of the test's name, so it must be unique within the suite and hold letters,
// digits or underscores only.
struct AppendCase {
  const char* name;
  std::string before;
  std::string after;
};

class AppendListingLines : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendListingLines, PutTheLinesAfterTheText) {
  test_support::ScratchTree tree;
  tree.WriteFile("AREA/SFFILES.BBS", GetParam().before);
  dos::DosDisk disk = tree.Disk();
  // The path is in lower case and the file was made in upper case. The result is read back under
  // the upper-case name, so the lines must have gone into the existing file and not into a second
  // one beside it.
  dos::DosResult<bbsdata::ListingAppender> opened =
      bbsdata::AppendListingLines(disk, "\\AREA\\sffiles.bbs");
  ASSERT_EQ(opened.error(), dos::DosError::kOk);
  bbsdata::ListingAppender& appender = opened.value();
  ASSERT_EQ(appender.AppendLine("NEW.ZIP"), dos::DosError::kOk);
  ASSERT_EQ(appender.AppendLine("NEXT.ZIP"), dos::DosError::kOk);
  ASSERT_EQ(appender.Close(), dos::DosError::kOk);
  EXPECT_EQ(tree.ReadFile("AREA/SFFILES.BBS"), GetParam().after);
}

// These are the two lines the test above appends, each with its line end; the expected texts have
// to change together with it.
const std::string kNew = "NEW.ZIP\r\nNEXT.ZIP\r\n";
const std::string kFar(200, 'x');

// A CR alone ends a line, so "a\r" gets nothing extra, but an LF alone does not, so "a\n" gets a
// CR LF first. In "a\r\n\x1Ajunk\x1A" the first mark is at offset 3: the text is cut to three
// bytes and the new lines follow. "a\x1A\x1A" is cut to "a", which then needs its line end. The
// block cases put the mark early in 200000 bytes, or behind 150002, so neither a look at the tail
// nor one at the first block would find it.
INSTANTIATE_TEST_SUITE_P(
    Listing, AppendListingLines,
    testing::Values(
        AppendCase{"Empty", "", kNew},
        AppendCase{"EndsWithCrLf", "a\r\n", "a\r\n" + kNew},
        AppendCase{"LastLineWithoutLineEnd", "a\r\nb", "a\r\nb\r\n" + kNew},
        AppendCase{"EndsWithCrAlone", "a\r", "a\r" + kNew},
        AppendCase{"EndsWithLfAlone", "a\n", "a\n\r\n" + kNew},
        AppendCase{"CtrlZAfterLineEnd", "a\r\n\x1A", "a\r\n" + kNew},
        AppendCase{"CtrlZCutsAtTheFirst", "a\r\n\x1Ajunk\x1A", "a\r\n" + kNew},
        AppendCase{"CtrlZAfterUnendedLine", "a\x1A\x1A", "a\r\n" + kNew},
        AppendCase{"CtrlZAlone", "\x1A", kNew},
        // Every reader stops at the first byte 26, so the new lines go
        // there wherever it stands.
        AppendCase{"CtrlZFarFromTheEnd", "a\r\n\x1A" + kFar + "\r\n",
                   "a\r\n" + kNew},
        AppendCase{"CtrlZFirstOfManyBlocks",
                   "a\r\n\x1A" + std::string(200000, 'x'), "a\r\n" + kNew},
        AppendCase{"CtrlZAfterSeveralBlocks",
                   std::string(150000, 'x') + "\r\n\x1A" + kFar,
                   std::string(150000, 'x') + "\r\n" + kNew},
        AppendCase{"CtrlZNearTheEnd", kFar + "\r\n\x1A" + std::string(126, 'x'),
                   kFar + "\r\n" + kNew}),
    [](const testing::TestParamInfo<AppendCase>& case_info) {
      return std::string(case_info.param.name);
    });

TEST(AppendListingLinesTest, EachLineIsOnDiskAsItIsWritten) {
  test_support::ScratchTree tree;
  tree.WriteFile("SFFILES.BBS", "a\r\n");
  dos::DosDisk disk = tree.Disk();
  dos::DosResult<bbsdata::ListingAppender> opened =
      bbsdata::AppendListingLines(disk, "\\SFFILES.BBS");
  ASSERT_EQ(opened.error(), dos::DosError::kOk);
  bbsdata::ListingAppender& appender = opened.value();
  ASSERT_EQ(appender.AppendLine("NEW.ZIP"), dos::DosError::kOk);
  // Read from the host while the appender is still open: the line must have reached the file when
  // AppendLine returns, and not wait for Close.
  EXPECT_EQ(tree.ReadFile("SFFILES.BBS"), "a\r\nNEW.ZIP\r\n");
  ASSERT_EQ(appender.Close(), dos::DosError::kOk);
}

// The missing line end is written with the first new line, so a listing
// that gets no line (every file of the batch declined) keeps its bytes.
TEST(AppendListingLinesTest, NothingAppendedLeavesAnUnendedLastLine) {
  test_support::ScratchTree tree;
  tree.WriteFile("SFFILES.BBS", "a\r\nb");
  dos::DosDisk disk = tree.Disk();
  dos::DosResult<bbsdata::ListingAppender> opened =
      bbsdata::AppendListingLines(disk, "\\SFFILES.BBS");
  ASSERT_EQ(opened.error(), dos::DosError::kOk);
  bbsdata::ListingAppender& appender = opened.value();
  ASSERT_EQ(appender.Close(), dos::DosError::kOk);
  // Compare the case LastLineWithoutLineEnd above, where the same bytes do get a CR LF because
  // lines follow.
  EXPECT_EQ(tree.ReadFile("SFFILES.BBS"), "a\r\nb");
}

// What a BBS node (or a sort) does to the listing between two lines of a
// batch, and the listing after the second line.
struct OtherWriterCase {
  // act runs between the two appended lines; after is the whole listing once both are written.
  const char* name;
  std::function<void(const test_support::ScratchTree&)> act;
  std::string after;
};

class AppendBesideAnotherWriter
    : public testing::TestWithParam<OtherWriterCase> {};

// The appender stays open while the other writer acts, so it cannot go on from the place it
// remembers. After NEW.ZIP the listing has 3 + 9 = 12 bytes; a node then adds 12 more, and
// NEXT.ZIP has to start at 24. Written at 12 it would destroy the node's line.
TEST_P(AppendBesideAnotherWriter, KeepsEveryLineTheOtherWrote) {
  test_support::ScratchTree tree;
  tree.WriteFile("AREA/SFFILES.BBS", "a\r\n");
  dos::DosDisk disk = tree.Disk();
  dos::DosResult<bbsdata::ListingAppender> opened =
      bbsdata::AppendListingLines(disk, "\\AREA\\sffiles.bbs");
  ASSERT_EQ(opened.error(), dos::DosError::kOk);
  bbsdata::ListingAppender& appender = opened.value();
  ASSERT_EQ(appender.AppendLine("NEW.ZIP"), dos::DosError::kOk);
  GetParam().act(tree);
  ASSERT_EQ(appender.AppendLine("NEXT.ZIP"), dos::DosError::kOk);
  ASSERT_EQ(appender.Close(), dos::DosError::kOk);
  EXPECT_EQ(tree.ReadFile("AREA/SFFILES.BBS"), GetParam().after);
  // Nothing but the listing may be left in the directory, neither a helper file nor a second
  // listing.
  EXPECT_EQ(tree.Listing("AREA"), "SFFILES.BBS");
}

// The long line has 202 bytes, so a ten-byte write at the old end would leave most of it standing
// as a damaged line. The unended line and the byte 26 show that the end of the text is examined
// again for the second line, not just at the open.
INSTANTIATE_TEST_SUITE_P(
    Listing, AppendBesideAnotherWriter,
    testing::Values(
        OtherWriterCase{"NodeAppendsALine",
                        [](const test_support::ScratchTree& tree) {
                          tree.AppendFile("AREA/SFFILES.BBS", "UPLOAD.ZIP\r\n");
                        },
                        "a\r\nNEW.ZIP\r\nUPLOAD.ZIP\r\nNEXT.ZIP\r\n"},
        OtherWriterCase{"NodeAppendsALineLongerThanOurs",
                        [](const test_support::ScratchTree& tree) {
                          tree.AppendFile("AREA/SFFILES.BBS", kFar + "\r\n");
                        },
                        "a\r\nNEW.ZIP\r\n" + kFar + "\r\nNEXT.ZIP\r\n"},
        OtherWriterCase{"NodeLeavesItsLineUnended",
                        [](const test_support::ScratchTree& tree) {
                          tree.AppendFile("AREA/SFFILES.BBS", "UPLOAD.ZIP");
                        },
                        "a\r\nNEW.ZIP\r\nUPLOAD.ZIP\r\nNEXT.ZIP\r\n"},
        OtherWriterCase{"NodeEndsTheTextWithCtrlZ",
                        [](const test_support::ScratchTree& tree) {
                          tree.AppendFile("AREA/SFFILES.BBS",
                                          "UPLOAD.ZIP\r\n\x1A");
                        },
                        "a\r\nNEW.ZIP\r\nUPLOAD.ZIP\r\nNEXT.ZIP\r\n"},
        OtherWriterCase{"SorterPutsANewListingInPlace",
                        [](const test_support::ScratchTree& tree) {
                          // The new listing is written in full under another name and then renamed
                          // over the old one. A file handle opened before that still refers to the
                          // old file, so a line written through it would be lost with that file.
                          tree.WriteFile("AREA/new", "SORTED\r\n");
                          // ASSERT_EQ returns from this lambda only; the test itself goes on after
                          // a failed rename.
                          ASSERT_EQ(
                              ::rename(tree.Join("AREA/new").c_str(),
                                       tree.Join("AREA/SFFILES.BBS").c_str()),
                              0);
                        },
                        "SORTED\r\nNEXT.ZIP\r\n"}),
    [](const testing::TestParamInfo<OtherWriterCase>& case_info) {
      return std::string(case_info.param.name);
    });

// An append must not make a listing where there was none: the open fails, and the tree stays
// empty.
TEST(AppendListingLinesTest, AMissingListingIsNotCreated) {
  test_support::ScratchTree tree;
  dos::DosDisk disk = tree.Disk();
  EXPECT_EQ(bbsdata::AppendListingLines(disk, "\\sffiles.bbs").error(),
            dos::DosError::kFileNotFound);
  EXPECT_TRUE(tree.Names("").empty());
}

}  // namespace
