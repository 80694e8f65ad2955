// The pieces under the list: the marks' bit set and the header's place.
#include <gtest/gtest.h>

#include <vector>

#include "console/lists/list_geometry.h"
#include "console/lists/list_marks.h"

namespace console {
namespace {

// Items count from 1, so 0 serves both as the place before the first item and as the answer when
// no mark is left.
std::vector<std::uint32_t> Walk(const MarkSet& marks) {
  std::vector<std::uint32_t> items;
  for (std::uint32_t item = marks.NextAfter(0); item != 0;
       item = marks.NextAfter(item)) {
    items.push_back(item);
  }
  return items;
}

// Both ends belong to the range, and first must not be above last.
struct RangeCase {
  const char* name;
  std::uint32_t count;
  std::uint32_t first;
  std::uint32_t last;
};

class MarkRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(MarkRangeTest, MarksExactlyTheRangeAndCountsIt) {
  const RangeCase& c = GetParam();
  MarkSet marks(c.count);
  marks.Mark(c.first);  // already marked items are not counted twice
  marks.MarkRange(c.first, c.last);
  std::vector<std::uint32_t> expected;
  for (std::uint32_t item = c.first; item <= c.last; ++item)
    expected.push_back(item);
  EXPECT_EQ(Walk(marks), expected);
  // Mark(c.first) ran before the range, so a count that added it again would be one too high, 5
  // instead of 4 for items 63 to 66.
  EXPECT_EQ(marks.Count(), c.last - c.first + 1);
}

// Items 1 to 64 fill one word, so 63 to 66 takes two bits on each side of the edge, 60 to 700 has
// whole words between two partial ones, and 129 stands alone in the last word.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkRangeTest,
    ::testing::Values(RangeCase{"One", 10, 4, 4},
                      RangeCase{"InOneWord", 64, 1, 64},
                      RangeCase{"AcrossAWordEdge", 200, 63, 66},
                      RangeCase{"AcrossSeveralWords", 1000, 60, 700},
                      RangeCase{"ToTheLastItem", 129, 65, 129}),
    [](const ::testing::TestParamInfo<RangeCase>& test_case) {
      return test_case.param.name;
    });

TEST(MarkSetTest, MarkAllAndUnmarkAllOfAMillion) {
  MarkSet marks(1'000'000);
  marks.MarkAll();
  EXPECT_EQ(marks.Count(), 1'000'000u);
  EXPECT_TRUE(marks.IsMarked(1'000'000));
  EXPECT_EQ(marks.NextAfter(999'999), 1'000'000u);
  // Asking after the last item must give 0, not read past the set.
  EXPECT_EQ(marks.NextAfter(1'000'000), 0u);
  marks.UnmarkAll();
  EXPECT_EQ(marks.Count(), 0u);
  EXPECT_EQ(marks.NextAfter(0), 0u);
}

TEST(MarkSetTest, SparseMarksWalkInAscendingOrder) {
  MarkSet marks(100'000);
  for (const std::uint32_t item : {99'999u, 5u, 64u, 65u, 70'000u})
    marks.Toggle(item);
  // The second toggle takes 64 out again and must leave its neighbour 65 marked, so four of the
  // five items remain.
  marks.Toggle(64);
  EXPECT_EQ(Walk(marks), (std::vector<std::uint32_t>{5, 65, 70'000, 99'999}));
  EXPECT_EQ(marks.Count(), 4u);
}

struct HeaderCase {
  const char* name;
  Rect interior;
  int length;
  bool border;
  int start;
};

// The file list's two places, column 2 with its border and 3 without, are
// shown on its screen by the file list's tests.
class HeaderPlaceTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderPlaceTest, StartColumn) {
  const HeaderCase& c = GetParam();
  const ListGeometry geometry = LayOutList(c.interior, 80, 30);
  EXPECT_EQ(HeaderStartColumn(geometry, c.length, c.border), c.start);
}

// Half the free columns go in front of the header. Columns 10 to 70 are 61 wide: length 52 leaves
// 9, half is 4, start 14; length 50 leaves 11, half is 5, start 15. A header of 30 in 11 columns
// would start left of the interior, so it is held at column 10.
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderPlaceTest,
    ::testing::Values(
        HeaderCase{"AreaList", {10, 2, 70, 23}, 52, true, 14},
        HeaderCase{"OddRemainderRoundsDown", {10, 2, 70, 23}, 50, true, 15},
        HeaderCase{"LongerThanInteriorKeepsOffTheCorner",
                   {10, 2, 20, 23},
                   30,
                   true,
                   10}),
    [](const ::testing::TestParamInfo<HeaderCase>& test_case) {
      return test_case.param.name;
    });

}  // namespace
}  // namespace console
