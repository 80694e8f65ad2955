// Appending to a listing: the new lines stand on lines of their own and
// take the place of an end-of-text mark.
#include <gtest/gtest.h>

#include <string>

#include "bbsdata/listing.h"
#include "dos/fatal_stop.h"
#include "tests/support/scratch_tree.h"

namespace {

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
  bbsdata::ListingAppender appender =
      dos::CheckIo(bbsdata::AppendListingLines(disk, "\\AREA\\sffiles.bbs"));
  ASSERT_EQ(appender.AppendLine("NEW.ZIP"), dos::DosError::kOk);
  ASSERT_EQ(appender.AppendLine("NEXT.ZIP"), dos::DosError::kOk);
  ASSERT_EQ(appender.Close(), dos::DosError::kOk);
  EXPECT_EQ(tree.ReadFile("AREA/SFFILES.BBS"), GetParam().after);
}

const std::string kNew = "NEW.ZIP\r\nNEXT.ZIP\r\n";
const std::string kFar(200, 'x');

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
        AppendCase{"CtrlZBeyondTheLast128Bytes", "\x1A" + kFar + "\r\n",
                   "\x1A" + kFar + "\r\n" + kNew},
        AppendCase{"CtrlZFirstOfTheLast128Bytes",
                   kFar + "\x1A" + std::string(127, 'x'), kFar + "\r\n" + kNew},
        AppendCase{"CtrlZJustBeforeTheLast128Bytes",
                   "\x1A" + std::string(128, 'x'),
                   "\x1A" + std::string(128, 'x') + "\r\n" + kNew},
        AppendCase{"CtrlZWithin128Bytes",
                   kFar + "\r\n\x1A" + std::string(126, 'x'),
                   kFar + "\r\n" + kNew}),
    [](const testing::TestParamInfo<AppendCase>& case_info) {
      return std::string(case_info.param.name);
    });

TEST(AppendListingLinesTest, EachLineIsOnDiskAsItIsWritten) {
  test_support::ScratchTree tree;
  tree.WriteFile("SFFILES.BBS", "a\r\n");
  dos::DosDisk disk = tree.Disk();
  bbsdata::ListingAppender appender =
      dos::CheckIo(bbsdata::AppendListingLines(disk, "\\SFFILES.BBS"));
  ASSERT_EQ(appender.AppendLine("NEW.ZIP"), dos::DosError::kOk);
  EXPECT_EQ(tree.ReadFile("SFFILES.BBS"), "a\r\nNEW.ZIP\r\n");
  ASSERT_EQ(appender.Close(), dos::DosError::kOk);
}

// The missing line end is written with the first new line, so a listing
// that gets no line (every file of the batch declined) keeps its bytes.
TEST(AppendListingLinesTest, NothingAppendedLeavesAnUnendedLastLine) {
  test_support::ScratchTree tree;
  tree.WriteFile("SFFILES.BBS", "a\r\nb");
  dos::DosDisk disk = tree.Disk();
  bbsdata::ListingAppender appender =
      dos::CheckIo(bbsdata::AppendListingLines(disk, "\\SFFILES.BBS"));
  ASSERT_EQ(appender.Close(), dos::DosError::kOk);
  EXPECT_EQ(tree.ReadFile("SFFILES.BBS"), "a\r\nb");
}

TEST(AppendListingLinesTest, AMissingListingIsNotCreated) {
  test_support::ScratchTree tree;
  dos::DosDisk disk = tree.Disk();
  EXPECT_EQ(bbsdata::AppendListingLines(disk, "\\sffiles.bbs").error(),
            dos::DosError::kFileNotFound);
  EXPECT_TRUE(tree.Names("").empty());
}

}  // namespace
