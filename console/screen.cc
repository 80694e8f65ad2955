/*
 * Keeps a text screen in memory as one row-by-row array of cells, together with a cursor, a
 * current attribute and a bell count. Text enters through Write, which moves the cursor and
 * scrolls, while Put, Save and Restore work on cells directly and leave the cursor alone. Bells
 * pile up until TakeBells collects them.
 */
#include "console/screen.h"

#include <algorithm>
#include <utility>

namespace console {
namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

// Turns 1-based positions into an array index: column 80, row 25 gives 24 * 80 + 79 = 1999, the
// last cell. It checks no range, so the position must be on the screen.
int CellIndex(int column, int row) {
  return (row - 1) * Screen::kColumns + (column - 1);
}

bool OnScreen(int column, int row) {
  return column >= 1 && column <= Screen::kColumns && row >= 1 &&
         row <= Screen::kRows;
}

}  // namespace

Screen::Screen() { cells_.fill(Cell{' ', attribute_}); }

const Cell& Screen::At(int column, int row) const {
  return cells_[CellIndex(column, row)];
}

// Cells outside the screen are dropped, as DOS video memory writes past the
// last row simply land nowhere visible.
void Screen::Put(int column, int row, Cell cell) {
  if (OnScreen(column, row)) cells_[CellIndex(column, row)] = cell;
}

// Clamping keeps the cursor on a real cell, which Write relies on when it stores without a range
// check.
void Screen::GoTo(int column, int row) {
  cursor_column_ = std::clamp(column, 1, kColumns);
  cursor_row_ = std::clamp(row, 1, kRows);
}

void Screen::SetForeground(std::uint8_t colour) {
  // The high four bits stay: 0x17 with colour 0x0E becomes 0x1E.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF0) | (colour & 0x0F));
}

void Screen::Clear() {
  cells_.fill(Cell{' ', attribute_});
  cursor_column_ = 1;
  cursor_row_ = 1;
}

void Screen::Write(std::string_view cp437_text) {
  for (char byte : cp437_text) {
    const auto character = static_cast<std::uint8_t>(byte);
    switch (character) {
      case kBell:
        ++bells_;
        break;
      case kBackspace:
        if (cursor_column_ > 1) --cursor_column_;
        break;
      case kLineFeed:
        if (cursor_row_ == kRows) {
          ScrollUp();
        } else {
          ++cursor_row_;
        }
        break;
      case kCarriageReturn:
        cursor_column_ = 1;
        break;
      default:
        cells_[CellIndex(cursor_column_, cursor_row_)] =
            Cell{character, attribute_};
        // The wrap comes at once after column 80, so a CR LF written next leaves an empty row.
        if (cursor_column_ < kColumns) {
          ++cursor_column_;
        } else {
          cursor_column_ = 1;
          if (cursor_row_ == kRows) {
            ScrollUp();
          } else {
            ++cursor_row_;
          }
        }
        break;
    }
  }
}

void Screen::EndLine() { Write("\r\n"); }

SavedRect Screen::Save(const Rect& rect) const {
  SavedRect saved{rect, {}};
  for (int row = rect.top; row <= rect.bottom; ++row) {
    for (int column = rect.left; column <= rect.right; ++column) {
      // Positions off the screen still take a default cell, so that Restore, walking in the same
      // order, stays in step.
      saved.cells.push_back(OnScreen(column, row) ? At(column, row) : Cell{});
    }
  }
  return saved;
}

void Screen::Restore(const SavedRect& saved) {
  auto cell = saved.cells.begin();
  for (int row = saved.rect.top; row <= saved.rect.bottom; ++row) {
    for (int column = saved.rect.left; column <= saved.rect.right; ++column) {
      if (cell == saved.cells.end()) return;
      Put(column, row, *cell++);
    }
  }
}

int Screen::TakeBells() { return std::exchange(bells_, 0); }

std::string Screen::RowText(int row) const {
  std::string text;
  text.reserve(kColumns);
  for (int column = 1; column <= kColumns; ++column) {
    text.push_back(static_cast<char>(At(column, row).character));
  }
  return text;
}

// The new bottom row takes the current attribute, as the DOS BIOS scroll
// fills it.
void Screen::ScrollUp() {
  // The ranges overlap, but a forward copy to lower positions reads each cell before overwriting
  // it.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attribute_});
}

}  // namespace console
