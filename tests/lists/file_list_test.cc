// The file list as the user sees it: a multiple-choice list in the interior
// columns 2 to 79, its item colours and mark column, the attribute switch
// bytes, the border that goes above 23 entries, and the scroll bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/lists/pick_list.h"
#include "tests/lists/list_harness.h"

namespace console::list_test {
namespace {

constexpr Rect kFileInterior = {2, 2, 79, 23};
constexpr int kFileItemWidth = 80;
const std::string kFileHeader =
    " Mark the file(s) you want to move with the space bar. Move up to 50 at "
    "once. ";

// The file list as the mover sets it up: no border above 23 entries, the
// header, the scroll bar.
struct FileList {
  FileList(std::vector<std::string> entry_texts, std::string_view script)
      : texts(std::move(entry_texts)), harness(script) {
    harness.FillBackground();
    std::uint16_t status = 1;
    list = NewMultiPizzaList(harness.console(), kFileInterior, kFileItemWidth,
                             static_cast<std::uint32_t>(texts.size()),
                             EntryTexts(texts), &status);
    EXPECT_EQ(status, kListStatusOk);
    if (texts.size() > 23) list->SetFrameChars(kNoFrame);
    list->SetHeader(kFileHeader);
    list->AddScrollBar(ScrollBarSettings{});
  }
  const Screen& Run() {
    list->Run();
    return harness.AtLastKey();
  }
  std::vector<std::string> texts;
  ListHarness harness;
  std::unique_ptr<ListWindow> list;
};

TEST(FileListTest, HeaderInColumnsTwoToSeventyNineWithTheBorder) {
  FileList files(NumberedTexts(23), Keys::Enter);
  const Screen& shown = files.Run();
  EXPECT_EQ(kFileHeader.size(), 78u);
  EXPECT_EQ(CellText(shown, 1, 2, 79), kFileHeader);
  EXPECT_EQ(shown.At(1, 1), (Cell{0xD5, 0x0F}));
  EXPECT_EQ(shown.At(80, 1), (Cell{0xB8, 0x0F}));
}

TEST(FileListTest, HeaderInColumnsThreeToEightyWithoutTheBorder) {
  FileList files(NumberedTexts(24), Keys::Enter);
  const Screen& shown = files.Run();
  EXPECT_EQ(CellText(shown, 1, 3, 80), kFileHeader);
  EXPECT_EQ(shown.At(80, 1).attribute, 0x0F);
  EXPECT_EQ(shown.At(1, 1), BackgroundCell(1, 1));
  EXPECT_EQ(shown.At(2, 1), BackgroundCell(2, 1));
}

struct HeightCase {
  const char* name;
  std::uint32_t entries;
  int last_row;  // the interior's last row
  bool border;
  bool scroll_bar;
};

class FileListHeightTest : public ::testing::TestWithParam<HeightCase> {};

TEST_P(FileListHeightTest, BorderAndScrollBarFollowTheEntryCount) {
  const HeightCase& c = GetParam();
  FileList files(NumberedTexts(c.entries), Keys::Enter);
  const Screen& shown = files.Run();
  const int border_row = c.last_row + 1;
  // The items end on the interior's last row (the bar's, with one entry);
  // below it the border or what the screen showed.
  EXPECT_EQ(shown.At(3, c.last_row).attribute, c.entries == 1 ? 0x70 : 0x1F);
  if (c.border) {
    EXPECT_EQ(shown.At(1, border_row), (Cell{0xD4, 0x0F}));
    EXPECT_EQ(shown.At(80, border_row), (Cell{0xBE, 0x0F}));
    EXPECT_EQ(shown.At(40, border_row), (Cell{0xCD, 0x0F}));
    EXPECT_EQ(shown.At(80, 2), (Cell{0xB3, 0x0F}));
  } else {
    EXPECT_EQ(shown.At(1, border_row), BackgroundCell(1, border_row));
    EXPECT_EQ(shown.At(80, border_row), BackgroundCell(80, border_row));
    EXPECT_EQ(shown.At(40, border_row), BackgroundCell(40, border_row));
    EXPECT_EQ(shown.At(80, 2), BackgroundCell(80, 2));
  }
  if (border_row < Screen::kRows) {
    EXPECT_EQ(shown.At(40, border_row + 1), BackgroundCell(40, border_row + 1));
  }
  if (c.scroll_bar) {
    EXPECT_EQ(shown.At(1, 2), (Cell{0x18, 0x70}));
    EXPECT_EQ(shown.At(1, 3), (Cell{0x07, 0x07}));  // the slider on item 1
    for (int row = 4; row < c.last_row; ++row) {
      EXPECT_EQ(shown.At(1, row), (Cell{0xB2, 0x07})) << row;
    }
    EXPECT_EQ(shown.At(1, c.last_row), (Cell{0x19, 0x70}));
  } else {
    for (int row = 2; row <= c.last_row; ++row) {
      EXPECT_EQ(shown.At(1, row), (Cell{0xB3, 0x0F})) << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileListHeightTest,
    ::testing::Values(HeightCase{"OneEntry", 1, 2, true, false},
                      HeightCase{"TwoEntries", 2, 3, true, false},
                      HeightCase{"ThreeEntries", 3, 4, true, true},
                      HeightCase{"FiveEntries", 5, 6, true, true},
                      HeightCase{"TwentyThreeEntries", 23, 23, true, true},
                      HeightCase{"TwentyFourEntries", 24, 23, false, true}),
    [](const ::testing::TestParamInfo<HeightCase>& test_case) {
      return test_case.param.name;
    });

struct SliderCase {
  const char* name;
  std::uint32_t entries;
  std::string keys;
  int slider_row;
};

class FileListSliderTest : public ::testing::TestWithParam<SliderCase> {};

TEST_P(FileListSliderTest, SliderShowsWhereTheBarStands) {
  const SliderCase& c = GetParam();
  FileList files(NumberedTexts(c.entries), KeyScript({c.keys, Keys::Enter}));
  const Screen& shown = files.Run();
  for (int row = 3; row <= 22; ++row) {
    const std::uint8_t expected = row == c.slider_row ? 0x07 : 0xB2;
    EXPECT_EQ(shown.At(1, row).character, expected) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileListSliderTest,
    ::testing::Values(
        SliderCase{"FirstAtTop", 1000, "", 3},
        SliderCase{"LastAtBottom", 1000, std::string(Keys::End), 22},
        // Item 21 of 39 stands half way: cell 10 of the 20.
        SliderCase{"HalfWay", 39, KeyScript({Keys::PgDn, Keys::Up, Keys::Up}),
                   13},
        // Item 23 of 30: 22/29 of the way down the 20 cells.
        SliderCase{"ByItemNotByPage", 30, std::string(Keys::PgDn), 17}),
    [](const ::testing::TestParamInfo<SliderCase>& test_case) {
      return test_case.param.name;
    });

TEST(FileListTest, RowLayoutAndColours) {
  FileList files({"FIRST.ZIP     12345 01-02-93  First", std::string(100, 'x'),
                  "THIRD.ZIP"},
                 KeyScript({Keys::Down, Keys::Space, Keys::Down, Keys::Enter}));
  const Screen& shown = files.Run();
  // Not marked, not highlighted: a blank in the mark column.
  EXPECT_EQ(shown.At(2, 2), (Cell{' ', 0x17}));
  EXPECT_EQ(CellText(shown, 2, 3, 37), files.texts[0]);
  for (int column = 3; column <= 79; ++column) {
    EXPECT_EQ(shown.At(column, 2).attribute, 0x1F) << column;
  }
  EXPECT_EQ(CellText(shown, 2, 38, 79), std::string(42, ' '));
  // Marked: the check mark; the text cut to the 77 columns after it.
  EXPECT_EQ(shown.At(2, 3), (Cell{0xFB, 0x17}));
  EXPECT_EQ(CellText(shown, 3, 3, 79), std::string(77, 'x'));
  EXPECT_EQ(shown.At(80, 3), (Cell{0xB3, 0x0F}));
  // Highlighted: the bar colour for the whole row, mark column included.
  for (int column = 2; column <= 79; ++column) {
    EXPECT_EQ(shown.At(column, 4).attribute, 0x70) << column;
  }
  EXPECT_EQ(shown.At(2, 4).character, ' ');
  EXPECT_EQ(CellText(shown, 4, 3, 11), "THIRD.ZIP");
}

TEST(FileListTest, HighlightedMarkedRowShowsTheMarkInTheBarColour) {
  FileList files(NumberedTexts(3), KeyScript({Keys::Space, Keys::Enter}));
  const Screen& shown = files.Run();
  EXPECT_EQ(shown.At(2, 2), (Cell{0xFB, 0x70}));
  EXPECT_EQ(shown.At(3, 2), (Cell{'I', 0x70}));
}

struct SwitchCase {
  const char* name;
  std::string draw_text;  // as the item-text routine gives it to draw
  std::string cells;      // columns 3 on
  std::vector<std::uint8_t> attributes;
  std::uint8_t rest;  // the blanks to the right edge
};

class AttributeSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

// Four distinct item attributes, so that each switch shows.
constexpr ListColours kDistinctColours = {.item = {0x11, 0x22, 0x33, 0x44}};

// The screen of a file list of these texts in the four distinct attributes,
// left at once with Enter: item 1 highlighted on row 2.
Screen ShowInDistinctColours(const std::vector<std::string>& texts) {
  ListHarness harness(KeyScript({Keys::Enter}));
  std::uint16_t status = 1;
  auto list = ListWindow::Create(
      harness.console(), kFileInterior, kFileItemWidth,
      static_cast<std::uint32_t>(texts.size()),
      [&texts](std::uint32_t item, ItemPurpose) { return texts[item - 1]; },
      ChoiceMode::kMultiple, &status);
  list->SetColours(kDistinctColours);
  list->SetMarkTexts("\xFB", "", " ");
  list->Run();
  return harness.AtLastKey();
}

TEST_P(AttributeSwitchTest, SwitchBytesTakeNoColumn) {
  const SwitchCase& c = GetParam();
  const Screen shown = ShowInDistinctColours({"first", c.draw_text});
  EXPECT_EQ(shown.At(2, 3), (Cell{' ', 0x11}));  // the mark column
  const int last = 2 + static_cast<int>(c.cells.size());
  EXPECT_EQ(CellText(shown, 3, 3, last), c.cells);
  for (std::size_t i = 0; i < c.attributes.size(); ++i) {
    EXPECT_EQ(shown.At(3 + static_cast<int>(i), 3).attribute, c.attributes[i])
        << i;
  }
  for (int column = last + 1; column <= 79; ++column) {
    EXPECT_EQ(shown.At(column, 3), (Cell{' ', c.rest})) << column;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AttributeSwitchTest,
    ::testing::Values(
        SwitchCase{"NoSwitchStaysInTheFirst", "ab", "ab", {0x11, 0x11}, 0x11},
        SwitchCase{"ByteOneSwitchesToTheSecond",
                   "\x01"
                   "ab",
                   "ab",
                   {0x22, 0x22},
                   0x22},
        SwitchCase{"ByteTwoSwitchesToTheThird",
                   "a\x02"
                   "b",
                   "ab",
                   {0x11, 0x33},
                   0x33},
        SwitchCase{"ByteThreeSwitchesToTheFourth",
                   "a\x03"
                   "b",
                   "ab",
                   {0x11, 0x44},
                   0x44},
        SwitchCase{"SwitchesInARow",
                   "\x01"
                   "a\x02"
                   "b\x03"
                   "c\x01"
                   "d",
                   "abcd",
                   {0x22, 0x33, 0x44, 0x22},
                   0x22},
        SwitchCase{"OtherControlBytesAreGlyphs",
                   "\x04\x07",
                   "\x04\x07",
                   {0x11, 0x11},
                   0x11}),
    [](const ::testing::TestParamInfo<SwitchCase>& test_case) {
      return test_case.param.name;
    });

TEST(AttributeSwitchTest, SwitchBytesOfTheHighlightedRowKeepTheBarColour) {
  const Screen shown =
      ShowInDistinctColours({"\x01"
                             "a\x02"
                             "b\x03"
                             "c"});
  EXPECT_EQ(CellText(shown, 2, 2, 5), " abc");
  for (int column = 2; column <= 79; ++column) {
    EXPECT_EQ(shown.At(column, 2).attribute, 0x70) << column;
  }
}

TEST(FileListTest, EmptyListEndsAtOnceWithTheTone) {
  FileList files({}, "");
  files.list->Run();
  EXPECT_EQ(files.harness.backend().KeysRead(), 0u);
  EXPECT_EQ(files.harness.backend().Tones(), 1);
  EXPECT_NE(files.list->EndCommand(), kSelectCommand);
  EXPECT_EQ(files.list->MarkCount(), 0u);
  const Screen& shown = files.harness.backend().Presented().front();
  EXPECT_EQ(CellText(shown, 1, 2, 79), kFileHeader);
  EXPECT_EQ(shown.At(1, 2), (Cell{0xB3, 0x0F}));  // one row: no scroll bar
  EXPECT_EQ(shown.At(1, 3), (Cell{0xD4, 0x0F}));
}

// A listing of a hundred thousand entries costs a key no more than a short
// one: the list asks only for the rows it draws and presents per key, not
// per cell.
TEST(FileListTest, AsksOnlyForTheRowsItDraws) {
  constexpr std::uint32_t kEntries = 100'000;
  int draw_calls = 0;
  int other_calls = 0;
  ListHarness harness(
      KeyScript({Keys::Down, Keys::PgDn, Keys::End, Keys::Space, Keys::Enter}));
  std::uint16_t status = 1;
  auto list = NewMultiPizzaList(
      harness.console(), kFileInterior, kFileItemWidth, kEntries,
      [&](std::uint32_t, ItemPurpose purpose) {
        ++(purpose == ItemPurpose::kDraw ? draw_calls : other_calls);
        return std::string(
            "\x01"
            "ENTRY.ZIP");
      },
      &status);
  list->Run();
  const int keys_handled = 4;
  EXPECT_LE(draw_calls, 22 * (keys_handled + 1));
  EXPECT_EQ(other_calls, 0);
  EXPECT_LE(harness.backend().Presents(), 3 * (keys_handled + 2));
}

TEST(FileListTest, ItemTextForTheProgramIsThePlainText) {
  FileList files({"ONE.ZIP", "TWO.ZIP"}, Keys::Escape);
  files.Run();
  EXPECT_EQ(files.list->ItemText(2), "TWO.ZIP");
  EXPECT_TRUE(files.list->IsItem(1));
  EXPECT_TRUE(files.list->IsItem(2));
  EXPECT_FALSE(files.list->IsItem(0));
  EXPECT_FALSE(files.list->IsItem(3));
}

}  // namespace
}  // namespace console::list_test
