// The DOS text screen as a model: 80 x 25 cells of a code page 437 byte and
// an attribute byte, a cursor and a current attribute. It knows nothing of
// the terminal; a backend draws it, tests read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// Columns and rows count from 1 at the top left, as on DOS.
struct Rect {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
};

struct SavedRect {
  Rect rect;
  std::vector<Cell> cells;
};

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  Screen();

  const Cell& At(int column, int row) const;
  void Put(int column, int row, Cell cell);

  int CursorColumn() const { return cursor_column_; }
  int CursorRow() const { return cursor_row_; }
  void GoTo(int column, int row);

  std::uint8_t Attribute() const { return attribute_; }
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  // Changes the foreground only; the background stays.
  void SetForeground(std::uint8_t colour);

  // The whole screen in the current attribute; cursor to column 1, row 1.
  void Clear();
  // Text at the cursor with DOS control handling: 7 rings the bell and takes
  // no cell, 8 one column left, 10 one row down, 13 to column 1; the bottom
  // row scrolls.
  void Write(std::string_view cp437_text);
  // CR LF.
  void EndLine();

  SavedRect Save(const Rect& rect) const;
  void Restore(const SavedRect& saved);

  // Bells rung since the last call; the backend sounds them.
  int TakeBells();

  // The characters of a row, columns 1 to 80 (for tests and captures).
  std::string RowText(int row) const;

 private:
  void ScrollUp();

  std::array<Cell, kColumns * kRows> cells_;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  std::uint8_t attribute_ = 0x07;
  int bells_ = 0;
};

}  // namespace console
