// The area list as the user drives it: navigation, frame, header and colours
// of a single-choice list in the interior columns 10 to 70, rows 2 to 23.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/lists/pick_list.h"
#include "tests/lists/list_harness.h"

namespace console::list_test {
namespace {

// Left, top, right, bottom, all inclusive: 61 columns by 22 rows. The frame lies one cell outside,
// in columns 9 and 71 and rows 1 and 24.
constexpr Rect kAreaInterior = {10, 2, 70, 23};
// Wider than the 61 interior columns, so it is the window and not the item width that cuts a long
// name here.
constexpr int kAreaItemWidth = 78;
// With its two outer spaces this is 52 characters. Centred over 61 columns it leaves 4 on the
// left, which puts it in columns 14 to 65.
const std::string kAreaHeader =
    " Highlight the area of your choice and press enter. ";

// Builds the list with its texts and scripted keys, ready for Run. Members are destroyed in
// reverse order, so the list goes before the console and the texts it was made from; keep list
// last.
struct AreaList {
  explicit AreaList(std::uint32_t count, std::string_view script)
      : texts(NumberedTexts(count)), harness(script) {
    std::uint16_t status = 1;
    list = NewPickList(harness.console(), kAreaInterior, kAreaItemWidth, count,
                       PlainTexts(texts), &status);
    EXPECT_EQ(status, kListStatusOk);
    list->SetHeader(kAreaHeader);
  }
  std::vector<std::string> texts;
  ListHarness harness;
  std::unique_ptr<ListWindow> list;
};

// The row of the bar on a screen: the interior row whose first cell is in the
// bar colour, 0 when there is none.
int BarRow(const Screen& screen) {
  for (int row = kAreaInterior.top; row <= kAreaInterior.bottom; ++row) {
    if (screen.At(kAreaInterior.left, row).attribute == 0x70) return row;
  }
  return 0;
}

// Items count from 1. The last three fields hang together: bar_row is 2 + choice - top_item, so
// item 30 with item 9 on top stands in row 2 + 30 - 9 = 23.
struct NavigationCase {
  const char* name;
  std::uint32_t count;
  std::string keys;  // Enter follows
  std::uint32_t choice;
  int bar_row;
  std::uint32_t top_item;  // the item shown in row 2
};

class AreaListNavigationTest : public ::testing::TestWithParam<NavigationCase> {
};

// Checks the choice and the picture separately, so a list that returns the right item while
// drawing the bar or the scrolled window wrongly still fails.
TEST_P(AreaListNavigationTest, BarEndsOnTheItemAndRow) {
  const NavigationCase& c = GetParam();
  // Enter is added to every script, as Run needs a key that ends it with a selection.
  AreaList area(c.count, KeyScript({c.keys, Keys::Enter}));
  area.list->Run();
  EXPECT_EQ(area.list->EndCommand(), kSelectCommand);
  EXPECT_EQ(area.list->Choice(), c.choice);
  // The screen has to be the one at the last key, because the list is already taken off when Run
  // returns.
  const Screen& shown = area.harness.AtLastKey();
  EXPECT_EQ(BarRow(shown), c.bar_row);
  // A text of n characters starting in column 10 ends in column 9 + n: "Item 22" has 7 and ends in
  // column 16. The index is choice - 1 because the vector counts from 0.
  EXPECT_EQ(CellText(shown, c.bar_row, 10,
                     9 + static_cast<int>(area.texts[c.choice - 1].size())),
            area.texts[c.choice - 1]);
  EXPECT_EQ(CellText(shown, 2, 10,
                     9 + static_cast<int>(area.texts[c.top_item - 1].size())),
            area.texts[c.top_item - 1]);
}

// A key may be more than one character long in the script, so whole strings are repeated; a count
// of 0 gives an empty script.
std::string Times(int count, std::string_view key) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys.append(key);
  return keys;
}

// Opens the two-key commands: R then goes to the first item and C to the last, whether the second
// key is typed as a control key, a capital or a small letter.
const std::string kCtrlQ = Keys::Ctrl('Q');

// The bar wraps round only while all items fit in the 22 rows: 5 and 22 areas wrap, 30 stop at
// either end. A page is 22 items, and the window moves no further than needed. From item 1 of 30,
// PgDn goes to 1 + 22 = 23, which fits in the bottom row with item 2 on top; a second one stops at
// 30 with 30 - 22 + 1 = 9 on top. From there PgUp goes to 30 - 22 = 8 in the top row, and the next
// stops at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, AreaListNavigationTest,
    ::testing::Values(
        NavigationCase{"StartsOnItemOne", 5, "", 1, 2, 1},
        NavigationCase{"FiveAreasUpOnFirstWrapsToLast", 5,
                       std::string(Keys::Up), 5, 6, 1},
        NavigationCase{"FiveAreasDownOnLastWrapsToFirst", 5,
                       KeyScript({Keys::End, Keys::Down}), 1, 2, 1},
        NavigationCase{"FiveAreasPgUpOnFirstWrapsToLast", 5,
                       std::string(Keys::PgUp), 5, 6, 1},
        NavigationCase{"FiveAreasPgDnOnLastWrapsToFirst", 5,
                       KeyScript({Keys::End, Keys::PgDn}), 1, 2, 1},
        NavigationCase{"FiveAreasPgDnGoesToLast", 5, std::string(Keys::PgDn), 5,
                       6, 1},
        NavigationCase{"TwentyTwoAreasStillWrap", 22, std::string(Keys::Up), 22,
                       23, 1},
        NavigationCase{"ThirtyAreasUpOnFirstStays", 30, std::string(Keys::Up),
                       1, 2, 1},
        NavigationCase{"ThirtyAreasPgUpOnFirstStays", 30,
                       std::string(Keys::PgUp), 1, 2, 1},
        NavigationCase{"ThirtyAreasDownOnLastStays", 30,
                       KeyScript({Keys::End, Keys::Down}), 30, 23, 9},
        NavigationCase{"ThirtyAreasPgDnOnLastStays", 30,
                       KeyScript({Keys::End, Keys::PgDn}), 30, 23, 9},
        NavigationCase{"ThirtyAreasPgDnToBottomRow", 30,
                       std::string(Keys::PgDn), 23, 23, 2},
        NavigationCase{"ThirtyAreasSecondPgDnToLast", 30,
                       KeyScript({Keys::PgDn, Keys::PgDn}), 30, 23, 9},
        NavigationCase{"ThirtyAreasPgUpToTopRow", 30,
                       KeyScript({Keys::End, Keys::PgUp}), 8, 2, 8},
        NavigationCase{"ThirtyAreasSecondPgUpToFirst", 30,
                       KeyScript({Keys::End, Keys::PgUp, Keys::PgUp}), 1, 2, 1},
        NavigationCase{"ThirtyAreasEndInRowTwentyThree", 30,
                       std::string(Keys::End), 30, 23, 9},
        NavigationCase{"HomeToFirstInTopRow", 30,
                       KeyScript({Keys::End, Keys::Home}), 1, 2, 1},
        NavigationCase{"DownScrollsByOneAtBottomRow", 30, Times(22, Keys::Down),
                       23, 23, 2},
        NavigationCase{"UpScrollsByOneAtTopRow", 30,
                       KeyScript({Keys::End, Times(22, Keys::Up)}), 8, 2, 8},
        NavigationCase{"UpInsideWindowMovesBar", 30,
                       KeyScript({Keys::End, Keys::Up}), 29, 22, 9},
        NavigationCase{"LeftAsUp", 30,
                       KeyScript({Keys::Down, Keys::Down, Keys::Left}), 2, 3,
                       1},
        NavigationCase{"RightAsDown", 30, std::string(Keys::Right), 2, 3, 1},
        NavigationCase{"CtrlXAndCtrlZDown", 30,
                       KeyScript({Keys::Ctrl('X'), Keys::Ctrl('Z')}), 3, 4, 1},
        NavigationCase{
            "CtrlEAndCtrlWUp", 30,
            KeyScript({Times(3, Keys::Down), Keys::Ctrl('E'), Keys::Ctrl('W')}),
            2, 3, 1},
        NavigationCase{
            "CtrlSAndCtrlD", 30,
            KeyScript({Keys::Ctrl('D'), Keys::Ctrl('D'), Keys::Ctrl('S')}), 2,
            3, 1},
        NavigationCase{"CtrlCPageDown", 30, Keys::Ctrl('C'), 23, 23, 2},
        NavigationCase{"CtrlRPageUp", 30,
                       KeyScript({Keys::End, Keys::Ctrl('R')}), 8, 2, 8},
        NavigationCase{"CtrlQCtrlRFirst", 30,
                       KeyScript({Keys::End, kCtrlQ, Keys::Ctrl('R')}), 1, 2,
                       1},
        NavigationCase{"CtrlQCapitalRFirst", 30,
                       KeyScript({Keys::End, kCtrlQ, "R"}), 1, 2, 1},
        NavigationCase{"CtrlQSmallRFirst", 30,
                       KeyScript({Keys::End, kCtrlQ, "r"}), 1, 2, 1},
        NavigationCase{"CtrlQCtrlCLast", 30,
                       KeyScript({kCtrlQ, Keys::Ctrl('C')}), 30, 23, 9},
        NavigationCase{"CtrlQCapitalCLast", 30, KeyScript({kCtrlQ, "C"}), 30,
                       23, 9},
        NavigationCase{"CtrlQSmallCLast", 30, KeyScript({kCtrlQ, "c"}), 30, 23,
                       9},
        NavigationCase{"CtrlQThenUnboundKeyDoesNothing", 30,
                       KeyScript({kCtrlQ, "x"}), 1, 2, 1},
        // The second key of a two-key command is taken even when it is a
        // command of its own: here Down does not move the bar.
        NavigationCase{"CtrlQThenDownDoesNothing", 30,
                       KeyScript({kCtrlQ, Keys::Down}), 1, 2, 1},
        NavigationCase{"CtrlKRIsNotHome", 30,
                       KeyScript({Keys::End, Keys::Ctrl('K'), "R"}), 30, 23, 9},
        NavigationCase{
            "UnboundKeysDoNothing", 30,
            KeyScript({Keys::F1, Keys::F2, Keys::Tab, Keys::Ctrl('A')}), 1, 2,
            1},
        NavigationCase{"NoSearchInTheAreaList", 30, "I", 1, 2, 1},
        NavigationCase{"NoMarksInTheAreaList", 30,
                       KeyScript({Keys::Space, Keys::Ins, Keys::CtrlEnter,
                                  Keys::F7, Keys::F8}),
                       1, 2, 1}),
    [](const ::testing::TestParamInfo<NavigationCase>& test_case) {
      // The name becomes part of the test's name, so it must be unique in the table and hold only
      // letters and digits.
      return test_case.param.name;
    });

// The keys that would mark items elsewhere are pressed before Enter. A FirstMarked of 0 means
// none, since items count from 1.
TEST(AreaListTest, SingleChoiceHoldsNoMarks) {
  AreaList area(
      5, KeyScript({Keys::Space, Keys::Ins, Keys::CtrlEnter, Keys::Enter}));
  area.list->Run();
  EXPECT_EQ(area.list->MarkCount(), 0u);
  EXPECT_EQ(area.list->FirstMarked(), 0u);
}

TEST(AreaListTest, EscapeQuitsWithoutSelect) {
  AreaList area(5, KeyScript({Keys::Down, Keys::Escape}));
  area.list->Run();
  // Only the difference from a selection is fixed here, not which other command ends the list.
  EXPECT_NE(area.list->EndCommand(), kSelectCommand);
  // Nothing is left in the script, so Escape itself was read and ended the run.
  EXPECT_EQ(area.harness.backend().KeysLeft(), 0u);
}

TEST(AreaListTest, FiveAreasShrinkTheWindowToRowSeven) {
  AreaList area(5, Keys::Enter);
  // Has to come before Run: the pattern makes cells that the window never touched recognisable
  // later.
  area.harness.FillBackground();
  area.list->Run();
  const Screen& shown = area.harness.AtLastKey();
  // A cell is a character followed by its colour attribute; the whole frame shares the attribute
  // 0x0F.
  const Cell corner_ul{0xD5, 0x0F}, corner_ur{0xB8, 0x0F};
  const Cell corner_ll{0xD4, 0x0F}, corner_lr{0xBE, 0x0F};
  EXPECT_EQ(shown.At(9, 1), corner_ul);
  EXPECT_EQ(shown.At(71, 1), corner_ur);
  EXPECT_EQ(shown.At(9, 7), corner_ll);
  EXPECT_EQ(shown.At(71, 7), corner_lr);
  // Five items take rows 2 to 6, so the bottom border moves up from row 24 to row 7.
  for (int row = 2; row <= 6; ++row) {
    EXPECT_EQ(shown.At(9, row), (Cell{0xB3, 0x0F})) << row;
    EXPECT_EQ(shown.At(71, row), (Cell{0xB3, 0x0F})) << row;
  }
  for (int column = 10; column <= 70; ++column) {
    EXPECT_EQ(shown.At(column, 7), (Cell{0xCD, 0x0F})) << column;
    // The row under the border still shows the pattern, so the window was not first drawn at full
    // height and left there.
    EXPECT_EQ(shown.At(column, 8), BackgroundCell(column, 8)) << column;
  }
  // Columns 8 and 72 are the nearest cells outside the frame; a shadow or a frame one cell too
  // wide would show in them.
  EXPECT_EQ(shown.At(8, 3), BackgroundCell(8, 3));
  EXPECT_EQ(shown.At(72, 3), BackgroundCell(72, 3));
}

// More items than rows: the window keeps all 22 rows, its bottom border is in row 24, and item 22
// is the last one visible.
TEST(AreaListTest, ThirtyAreasFillTheWholeHeight) {
  AreaList area(30, Keys::Enter);
  area.list->Run();
  const Screen& shown = area.harness.AtLastKey();
  EXPECT_EQ(shown.At(9, 23), (Cell{0xB3, 0x0F}));
  EXPECT_EQ(shown.At(9, 24), (Cell{0xD4, 0x0F}));
  EXPECT_EQ(shown.At(71, 24), (Cell{0xBE, 0x0F}));
  EXPECT_EQ(CellText(shown, 23, 10, 16), "Item 22");
}

TEST(AreaListTest, HeaderStandsInColumnsFourteenToSixtyFive) {
  AreaList area(5, Keys::Enter);
  area.list->Run();
  const Screen& shown = area.harness.AtLastKey();
  EXPECT_EQ(CellText(shown, 1, 14, 65), kAreaHeader);
  // The header takes the frame's colour over its full width, including the space at each end.
  for (int column = 14; column <= 65; ++column) {
    EXPECT_EQ(shown.At(column, 1).attribute, 0x0F) << column;
  }
  // Columns 13 and 66 adjoin the header and must still be border, which fixes its position from
  // both sides.
  EXPECT_EQ(shown.At(13, 1), (Cell{0xCD, 0x0F}));
  EXPECT_EQ(shown.At(66, 1), (Cell{0xCD, 0x0F}));
  EXPECT_EQ(shown.At(10, 1), (Cell{0xCD, 0x0F}));
}

TEST(AreaListTest, ItemsInItemColourAndTheBarAcrossTheInterior) {
  // Lengths chosen around the 61-column interior: 40 leaves room, 70 is too long. AreaList only
  // makes numbered texts, so the list is built by hand.
  std::vector<std::string> texts = {std::string(40, 'N'), "Second",
                                    std::string(70, 'L')};
  ListHarness harness(KeyScript({Keys::Enter}));
  std::uint16_t status = 1;
  auto list = NewPickList(harness.console(), kAreaInterior, kAreaItemWidth, 3,
                          PlainTexts(texts), &status);
  list->Run();
  const Screen& shown = harness.AtLastKey();
  // A 40-character name fills columns 10 to 49; the bar still covers 10 to 70.
  EXPECT_EQ(CellText(shown, 2, 10, 49), texts[0]);
  // Columns 50 to 70 are 21 cells, blank but still part of the bar.
  EXPECT_EQ(CellText(shown, 2, 50, 70), std::string(21, ' '));
  for (int column = 10; column <= 70; ++column) {
    // Row 2 holds the bar on the first item; row 3 shows the plain item colour, also beyond the
    // end of its short text.
    EXPECT_EQ(shown.At(column, 2).attribute, 0x70) << column;
    EXPECT_EQ(shown.At(column, 3).attribute, 0x07) << column;
  }
  EXPECT_EQ(CellText(shown, 3, 10, 15), "Second");
  // A name longer than the item is cut at the interior's edge.
  EXPECT_EQ(CellText(shown, 4, 10, 70), std::string(61, 'L'));
  // The border beside the long name is intact, so the 9 surplus characters were dropped and not
  // drawn over it.
  EXPECT_EQ(shown.At(71, 4), (Cell{0xB3, 0x0F}));
}

TEST(AreaListTest, BytesOneToThreeShowAsGlyphsInTheAreaList) {
  // The literal is split because A is a hexadecimal digit: written in one piece, "\x03A" would be
  // read as a single escape.
  std::vector<std::string> texts = {
      "\x01\x02\x03"
      "Area"};
  ListHarness harness(Keys::Enter);
  std::uint16_t status = 1;
  auto list = NewPickList(harness.console(), kAreaInterior, kAreaItemWidth, 1,
                          PlainTexts(texts), &status);
  list->Run();
  // Three low bytes and four letters fill columns 10 to 16. The bytes must arrive in the cells
  // unchanged, neither dropped nor acted on as control codes.
  EXPECT_EQ(CellText(harness.AtLastKey(), 2, 10, 16), texts[0]);
}

TEST(AreaListTest, RemovingTheListRestoresTheScreenExactly) {
  // Down comes first so that the bar has been redrawn in another row before the list is taken off.
  AreaList area(5, KeyScript({Keys::Down, Keys::Escape}));
  area.harness.FillBackground();
  // A copy, not a reference, because Run changes the console's screen.
  const Screen before = area.harness.console().screen();
  area.list->Run();
  const Screen& after = area.harness.backend().LastScreen();
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      // ASSERT stops at the first wrong cell; otherwise one fault could report every cell of the
      // screen.
      ASSERT_EQ(after.At(column, row), before.At(column, row))
          << column << "," << row;
    }
  }
}

TEST(AreaListTest, EmptyListSoundsTheToneAndEndsWithoutReadingAKey) {
  // The script is empty, without even an Enter, so the list has to end by itself.
  ListHarness harness("");
  harness.FillBackground();
  std::vector<std::string> texts;
  std::uint16_t status = 1;
  auto list = NewPickList(harness.console(), kAreaInterior, kAreaItemWidth, 0,
                          PlainTexts(texts), &status);
  ASSERT_EQ(status, kListStatusOk);
  list->SetHeader(kAreaHeader);
  list->Run();  // a key read would throw ScriptExhausted
  EXPECT_EQ(harness.backend().KeysRead(), 0u);
  EXPECT_EQ(harness.backend().Tones(), 1);
  EXPECT_NE(list->EndCommand(), kSelectCommand);
  // 0 means no item, as the first one is 1.
  EXPECT_EQ(list->Choice(), 0u);
  // Shown one row high with its header, then taken off again.
  const Screen& shown = harness.backend().Presented().front();
  EXPECT_EQ(CellText(shown, 1, 14, 65), kAreaHeader);
  EXPECT_EQ(CellText(shown, 2, 10, 70), std::string(61, ' '));
  EXPECT_EQ(shown.At(10, 2).attribute, 0x07);
  // With one blank interior row in row 2 the bottom border falls in row 3, and row 4 is background
  // again.
  EXPECT_EQ(shown.At(9, 3), (Cell{0xD4, 0x0F}));
  EXPECT_EQ(shown.At(10, 4), BackgroundCell(10, 4));
  EXPECT_EQ(harness.backend().LastScreen().At(10, 2), BackgroundCell(10, 2));
}

// The interior asked for and the status expected; the frame needs one more cell on each side.
struct StatusCase {
  const char* name;
  Rect interior;
  std::uint16_t status;
};

class ListStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ListStatusTest, WindowMustFitOnTheScreen) {
  const StatusCase& c = GetParam();
  ListHarness harness("");
  std::vector<std::string> texts = NumberedTexts(3);
  // Filled with a value that the table does not expect, so a call that leaves the status unset
  // fails.
  std::uint16_t status = 12345;
  auto list = NewPickList(harness.console(), c.interior, kAreaItemWidth, 3,
                          PlainTexts(texts), &status);
  EXPECT_EQ(status, c.status);
  // The list is null exactly when the status is not OK, so a caller may test either.
  EXPECT_EQ(list == nullptr, c.status != kListStatusOk);
}

// The frame must lie within columns 1 to 80 and rows 1 to 25. A bottom of 24 puts the border in
// row 25 and just fits, while 25 would need row 26. A right edge of 80 would need column 81, and a
// left or top of 1 would need column or row 0. In the last case the right edge, 9, lies before the
// left, 10, so there is no column for items at all.
INSTANTIATE_TEST_SUITE_P(
    Table, ListStatusTest,
    ::testing::Values(
        StatusCase{"AreaList", {10, 2, 70, 23}, kListStatusOk},
        StatusCase{"FileList", {2, 2, 79, 23}, kListStatusOk},
        StatusCase{"BottomBorderOnLastRow", {2, 2, 79, 24}, kListStatusOk},
        StatusCase{
            "BottomBorderBelowScreen", {2, 2, 79, 25}, kListStatusDoesNotFit},
        StatusCase{
            "RightBorderBeyondScreen", {10, 2, 80, 23}, kListStatusDoesNotFit},
        StatusCase{
            "LeftBorderBeyondScreen", {1, 2, 70, 23}, kListStatusDoesNotFit},
        StatusCase{
            "TopBorderAboveScreen", {10, 1, 70, 23}, kListStatusDoesNotFit},
        StatusCase{"NoInterior", {10, 5, 9, 23}, kListStatusDoesNotFit}),
    [](const ::testing::TestParamInfo<StatusCase>& test_case) {
      return test_case.param.name;
    });

}  // namespace
}  // namespace console::list_test
