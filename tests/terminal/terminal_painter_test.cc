/*
 * Checks the painter by the exact bytes it returns, so no terminal is needed. A first Paint sends
 * the whole screen; a later one sends what differs from the screen painted before, so most tests
 * paint a start screen first and then a changed copy of it. The colour table checks the attribute
 * sequences on their own. The leave tests paint one screen and then ask where the cursor should go
 * when the program ends.
 */
#include "console/terminal/terminal_painter.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/terminal/terminal_capabilities.h"

namespace console {
namespace {

class PainterTest : public testing::Test {
 protected:
  // The painter has drawn `shown` already.
  TerminalPainter PainterAfterFirstPaint(int colours) {
    // The returned painter carries its memory of this paint, so what a test gets from its own
    // Paint call is only the difference.
    TerminalPainter painter(AnsiTerminalCapabilities(colours));
    painter.Paint(shown_, true);
    return painter;
  }

  // Blank grey on black with the cursor at column 1, row 1. Tests change a copy, never this one,
  // so their expected bytes follow from their own edits.
  Screen shown_;
};

TEST_F(PainterTest, FirstPaintClearsAndDrawsEveryCellExplicitly) {
  TerminalPainter painter(AnsiTerminalCapabilities(16));
  const std::string out = painter.Paint(shown_, true);
  // With start position 0, rfind can match only at the front, so this checks a prefix: reset,
  // home, clear.
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  // Grey on black is set as colours, not left to the terminal's default.
  EXPECT_NE(out.find("\x1b[0m\x1b[37m\x1b[40m"), std::string::npos);
  // No escape sequence contains a space, so the 2000 spaces are the cells themselves: blanks are
  // sent even after the clear.
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 80 * 25);
}

TEST_F(PainterTest, UnchangedScreenSendsNothing) {
  TerminalPainter painter = PainterAfterFirstPaint(16);
  EXPECT_EQ(painter.Paint(shown_, true), "");
}

TEST_F(PainterTest, SendsOnlyTheChangedCellsAndPutsTheCursorBack) {
  TerminalPainter painter = PainterAfterFirstPaint(16);
  Screen next = shown_;
  next.Put(10, 5, Cell{'A', 0x1E});
  next.Put(11, 5, Cell{'B', 0x1E});
  // Put takes column, row, but the sequence has row first: (10, 5) gives 5;10H. Both cells share
  // attribute 0x1E and are neighbours, so one move and one colour change serve for A and B.
  EXPECT_EQ(painter.Paint(next, true),
            "\x1b[5;10H\x1b[0m\x1b[93m\x1b[44mAB\x1b[1;1H");
}

TEST_F(PainterTest, MovedCursorAloneIsSent) {
  TerminalPainter painter = PainterAfterFirstPaint(16);
  Screen next = shown_;
  next.GoTo(7, 3);
  EXPECT_EQ(painter.Paint(next, true), "\x1b[3;7H");
}

// The low four bits of the attribute are the foreground, the next three the background. DOS and
// ANSI swap the red and blue bits: in 0x4C the background 4 becomes 41, and the foreground 12,
// which is 8 + 4, becomes 91, or bold and 31 with 8 colours.
struct ColourCase {
  int colours;
  std::uint8_t attribute;
  std::string sequence;
};

class ColourTest : public testing::TestWithParam<ColourCase> {};

// The DOS colour numbers become ANSI's; bright foregrounds are the bright
// colours where the terminal has 16, bold where it has 8; the blink bit is
// ignored.
TEST_P(ColourTest, AttributeBecomesExplicitColours) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(AnsiTerminalCapabilities(c.colours).Attribute(c.attribute),
            c.sequence);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, ColourTest,
    testing::Values(ColourCase{16, 0x07, "\x1b[0m\x1b[37m\x1b[40m"},
                    ColourCase{16, 0x0F, "\x1b[0m\x1b[97m\x1b[40m"},
                    ColourCase{16, 0x1E, "\x1b[0m\x1b[93m\x1b[44m"},
                    ColourCase{16, 0x70, "\x1b[0m\x1b[30m\x1b[47m"},
                    ColourCase{16, 0x08, "\x1b[0m\x1b[90m\x1b[40m"},
                    ColourCase{16, 0x4C, "\x1b[0m\x1b[91m\x1b[41m"},
                    ColourCase{16, 0xF3, "\x1b[0m\x1b[36m\x1b[47m"},
                    ColourCase{8, 0x07, "\x1b[0m\x1b[37m\x1b[40m"},
                    ColourCase{8, 0x0F, "\x1b[0m\x1b[1m\x1b[37m\x1b[40m"},
                    ColourCase{8, 0x1E, "\x1b[0m\x1b[1m\x1b[33m\x1b[44m"},
                    ColourCase{8, 0x08, "\x1b[0m\x1b[1m\x1b[30m\x1b[40m"},
                    ColourCase{8, 0x26, "\x1b[0m\x1b[33m\x1b[42m"}));

TEST_F(PainterTest, CellsShowTheirCodePageGlyphs) {
  TerminalPainter painter = PainterAfterFirstPaint(16);
  Screen next = shown_;
  next.Put(1, 1, Cell{0x00, 0x07});  // shown as a blank
  next.Put(2, 1, Cell{0x18, 0x07});
  next.Put(3, 1, Cell{0x7F, 0x07});
  next.Put(4, 1, Cell{0xC9, 0x07});
  next.Put(5, 1, Cell{0xFF, 0x07});
  // No move or colour comes first, because the cursor already stands at 1;1 and 0x07 is still set
  // from the first paint.
  EXPECT_EQ(painter.Paint(next, true), " ↑⌂╔\u00A0\x1b[1;1H");
}

TEST_F(PainterTest, LastCellIsLeftOutWhereWritingItScrolls) {
  TerminalCapabilities caps = AnsiTerminalCapabilities(16);
  caps.last_cell_scrolls = true;
  TerminalPainter painter(caps);
  painter.Paint(shown_, true);
  Screen next = shown_;
  // Column 80, row 25 is the bottom right corner, the only cell that differs here, so leaving it
  // out leaves nothing to send.
  next.Put(80, 25, Cell{'X', 0x07});
  EXPECT_EQ(painter.Paint(next, true), "");
  painter.Forget();
  EXPECT_NE(painter.Paint(next, false).find('X'), std::string::npos);
}

struct LeaveCase {
  std::string name;
  int lowest_text_row;  // 0: none
  int cursor_column;
  int cursor_row;
  int terminal_rows;
  std::string move;  // after the reset and the visible cursor
};

class LeaveTest : public testing::TestWithParam<LeaveCase> {};

// The cursor goes to the line below the last one written; the cursor's own
// line counts once something stands before the cursor.
TEST_P(LeaveTest, CursorGoesBelowTheLastRowWritten) {
  const LeaveCase& c = GetParam();
  Screen screen;
  if (c.lowest_text_row > 0) {
    screen.Put(5, c.lowest_text_row, Cell{'x', 0x07});
  }
  screen.GoTo(c.cursor_column, c.cursor_row);
  TerminalPainter painter(AnsiTerminalCapabilities(16));
  painter.Paint(screen, true);
  // LeaveText is given only the terminal's height; the rows and the cursor come from the screen
  // painted last, so Paint has to run first.
  EXPECT_EQ(painter.LeaveText(c.terminal_rows), "\x1b[0m\x1b[?25h" + c.move);
}

// AfterLineEnd has its cursor in column 1 of row 4, so that row does not count and the answer is
// 4, not 5. With text in row 25 of a 25-row terminal there is no row below, so a line feed in the
// last row scrolls; with 40 rows the cursor simply goes to row 26.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeaveTest,
    testing::Values(
        LeaveCase{"AfterLineEnd", 3, 1, 4, 25, "\x1b[4;1H"},
        LeaveCase{"MidLine", 3, 9, 3, 25, "\x1b[4;1H"},
        LeaveCase{"TextBelowCursor", 20, 1, 2, 25, "\x1b[21;1H"},
        LeaveCase{"EmptyScreen", 0, 1, 1, 25, "\x1b[1;1H"},
        LeaveCase{"LastRowScrollsUp", 25, 1, 1, 25, "\x1b[25;1H\r\n"},
        LeaveCase{"LastRowInTallTerminal", 25, 1, 1, 40, "\x1b[26;1H"}),
    [](const testing::TestParamInfo<LeaveCase>& case_info) {
      // The name becomes part of the test's name, so it must be unique in the table and made of
      // letters and digits.
      return case_info.param.name;
    });

// A space on a blue background is visible and counts as written. Character 0xFF on black is a
// blank whatever its foreground, so row 12 leaves the answer at 9.
TEST(LowestWrittenRowTest, CountsBackgroundsAndIgnoresBlanks) {
  Screen screen;
  EXPECT_EQ(LowestWrittenRow(screen), 0);
  screen.Put(1, 9, Cell{' ', 0x10});
  EXPECT_EQ(LowestWrittenRow(screen), 9);
  screen.Put(1, 12, Cell{0xFF, 0x0F});
  EXPECT_EQ(LowestWrittenRow(screen), 9);
}

}  // namespace
}  // namespace console
