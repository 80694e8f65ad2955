/*
 * Checks the 80 by 25 text screen in memory: how written bytes move the cursor and fill cells,
 * when the screen scrolls, and how areas are saved and restored. Columns and rows count from 1.
 * Cursor and attribute are state that each call leaves for the next, so the order of GoTo,
 * SetAttribute and Write in a test is part of what it checks. No backend is involved; the tests
 * read the cells directly.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

struct CursorCase {
  const char* name;
  int start_column;
  int start_row;
  std::string text;
  int column;
  int row;
};

// Each case starts on a new screen, puts the cursor at the start position, writes the text and
// compares where the cursor ends up.
class ScreenCursorTest : public testing::TestWithParam<CursorCase> {};

TEST_P(ScreenCursorTest, ControlBytesMoveTheCursorAsOnDos) {
  const CursorCase& c = GetParam();
  Screen screen;
  screen.GoTo(c.start_column, c.start_row);
  screen.Write(c.text);
  EXPECT_EQ(screen.CursorColumn(), c.column);
  EXPECT_EQ(screen.CursorRow(), c.row);
}

// A character in column 80 moves the cursor on at once and not only when the next one comes. On
// row 25 there is no row to move to, so the content scrolls and the cursor stays on that row. A
// line feed alone keeps its column, even when it scrolls.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenCursorTest,
    testing::Values(CursorCase{"BellTakesNoCell", 5, 3, "\a", 5, 3},
                    CursorCase{"BackspaceOneLeft", 5, 3, "\b", 4, 3},
                    CursorCase{"BackspaceStopsAtColumnOne", 1, 3, "\b\b", 1, 3},
                    CursorCase{"LineFeedKeepsColumn", 5, 3, "\n", 5, 4},
                    CursorCase{"CarriageReturnToColumnOne", 5, 3, "\r", 1, 3},
                    CursorCase{"LineEnd", 5, 3, "\r\n", 1, 4},
                    CursorCase{"ColumnEightyWraps", 80, 3, "x", 1, 4},
                    CursorCase{"WrapOnBottomRowScrolls", 80, 25, "x", 1, 25},
                    CursorCase{"LineFeedOnBottomRowScrolls", 7, 25, "\n", 7,
                               25}),
    [](const auto& test) { return test.param.name; });

TEST(ScreenTest, BellIsCountedAndTakenOnce) {
  Screen screen;
  // The two bells leave no gap between a and b. Taking the count also resets it, so the second
  // call gives 0.
  screen.Write("a\a\ab");
  EXPECT_EQ(screen.RowText(1).substr(0, 3), "ab ");
  EXPECT_EQ(screen.TakeBells(), 2);
  EXPECT_EQ(screen.TakeBells(), 0);
}

TEST(ScreenTest, EveryOtherByteIsACell) {
  // The length is given because the first byte is zero and would otherwise end the string. Escape
  // is among the bytes, so the screen must not treat it as the start of a terminal sequence.
  const std::string bytes("\0\x01\x1b\x7f\xff", 5);
  Screen screen;
  screen.Write(bytes);
  for (int column = 1; column <= 5; ++column) {
    EXPECT_EQ(screen.At(column, 1).character,
              static_cast<std::uint8_t>(bytes[column - 1]));
  }
  EXPECT_EQ(screen.CursorColumn(), 6);
}

TEST(ScreenTest, BottomRowScrollsUpWithNewRowInCurrentAttribute) {
  Screen screen;
  screen.GoTo(1, 1);
  screen.Write("top");
  screen.GoTo(1, 25);
  screen.Write("bottom");
  // Set after "bottom" is written and before the line feed that scrolls. The new row must
  // therefore take 0x1E, while the row pushed up to 24 keeps the 0x07 it was written with.
  screen.SetAttribute(0x1E);
  screen.Write("\r\n");
  EXPECT_EQ(screen.RowText(24).substr(0, 6), "bottom");
  EXPECT_EQ(screen.RowText(1).substr(0, 3), "   ");
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
  EXPECT_EQ(screen.At(1, 25).attribute, 0x1E);
  EXPECT_EQ(screen.At(1, 24).attribute, 0x07);
}

TEST(ScreenTest, FullRowAtBottomScrollsOnce) {
  Screen screen;
  screen.GoTo(1, 25);
  // The 80th character wraps and scrolls the row up by one. A second scroll would put the text on
  // row 23 and leave row 24 blank.
  screen.Write(std::string(80, 'z'));
  EXPECT_EQ(screen.RowText(24), std::string(80, 'z'));
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 25);
}

TEST(ScreenTest, ClearFillsInCurrentAttributeAndHomesCursor) {
  Screen screen;
  screen.Write("text");
  screen.SetAttribute(0x4F);
  screen.GoTo(30, 12);
  screen.Clear();
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      // ASSERT stops at the first wrong cell; EXPECT could report up to 2000 of them.
      ASSERT_EQ(screen.At(column, row), (Cell{' ', 0x4F}))
          << column << "," << row;
    }
  }
}

TEST(ScreenTest, SetForegroundKeepsBackground) {
  Screen screen;
  screen.SetAttribute(0x70);
  // The low four bits of 0x70 are replaced by 14, which is 0xE, to give 0x7E. In the second call
  // 0x1F is cut to 0xF, so its bit 0x10 must not reach the background.
  screen.SetForeground(14);
  EXPECT_EQ(screen.Attribute(), 0x7E);
  screen.SetForeground(0x1F);  // only the low four bits are a foreground
  EXPECT_EQ(screen.Attribute(), 0x7F);
}

TEST(ScreenTest, TextTakesTheCurrentAttribute) {
  Screen screen;
  screen.SetAttribute(0x0F);
  screen.Write("a");
  screen.SetForeground(14);
  screen.Write("b");
  EXPECT_EQ(screen.At(1, 1), (Cell{'a', 0x0F}));
  EXPECT_EQ(screen.At(2, 1), (Cell{'b', 0x0E}));
}

TEST(ScreenTest, RestorePutsBackExactlyTheSavedRectangle) {
  Screen screen;
  // Each row gets its own letter, B to Z, and its own attribute, so a restore that is off by a row
  // is noticed. Only 79 characters are written, because an 80th on row 25 would wrap and scroll
  // the whole pattern.
  for (int row = 1; row <= Screen::kRows; ++row) {
    screen.SetAttribute(static_cast<std::uint8_t>(row));
    screen.GoTo(1, row);
    screen.Write(std::string(79, static_cast<char>('A' + row)));
  }
  const Screen before = screen;
  // The corners are left, top, right and bottom, and all four edges belong to the area: columns 10
  // to 40 and rows 5 to 20, or 31 by 16 cells.
  const SavedRect saved = screen.Save(Rect{10, 5, 40, 20});
  // Clearing in 0x70, which no row of the pattern uses, makes each cell differ from before. Inside
  // the area only the restore can bring the old cells back, and outside it any cell touched by
  // mistake shows.
  screen.SetAttribute(0x70);
  screen.Clear();
  screen.Restore(saved);
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const bool inside = column >= 10 && column <= 40 && row >= 5 && row <= 20;
      ASSERT_EQ(screen.At(column, row),
                inside ? before.At(column, row) : (Cell{' ', 0x70}))
          << column << "," << row;
    }
  }
}

TEST(ScreenTest, RestoreLeavesCursorAndAttributeAlone) {
  Screen screen;
  // Saved while the cursor and attribute still have their first values, so a restore that put
  // those back as well would be caught below.
  const SavedRect saved = screen.Save(Rect{1, 1, 3, 3});
  screen.SetAttribute(0x1F);
  screen.GoTo(50, 20);
  screen.Restore(saved);
  EXPECT_EQ(screen.Attribute(), 0x1F);
  EXPECT_EQ(screen.CursorColumn(), 50);
  EXPECT_EQ(screen.CursorRow(), 20);
}

}  // namespace
}  // namespace console
