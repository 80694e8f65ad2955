/*
 * Works out the byte strings that bring a terminal to a given screen and leaves the sending to the
 * caller. Paint compares the new screen with the remembered one and emits moves, colours and
 * glyphs for cells that differ. That memory has to match the real terminal, so the strings must be
 * sent whole and in order. Forget drops it, which makes the next Paint a full redraw.
 */
#include "console/terminal/terminal_painter.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "console/cp437.h"

namespace console {
namespace {

constexpr std::string_view kSizeRequest =
    "Please enlarge the window to 80 x 25.";

// The foreground colour does not count, as a blank shows none of it: a space with attribute 0x07
// is blank, one with 0x17 has a coloured background and is not.
bool IsBlank(const Cell& cell) {
  const bool blank_character =
      cell.character == ' ' || cell.character == 0x00 || cell.character == 0xFF;
  return blank_character && (cell.attribute & 0x70) == 0;
}

}  // namespace

TerminalPainter::TerminalPainter(TerminalCapabilities capabilities)
    : caps_(std::move(capabilities)) {}

void TerminalPainter::Forget() {
  shown_.reset();
  attribute_.reset();
  // Position 0 equals no real column or row, so the next MoveCursor cannot skip its move.
  cursor_column_ = 0;
  cursor_row_ = 0;
}

void TerminalPainter::MoveCursor(int column, int row, std::string& out) {
  if (column == cursor_column_ && row == cursor_row_) return;
  out += caps_.MoveTo(column, row);
  cursor_column_ = column;
  cursor_row_ = row;
}

std::string TerminalPainter::Paint(const Screen& screen, bool fills_terminal) {
  std::string out;
  if (!shown_) {
    out += caps_.reset_text;
    out += caps_.clear_text;
  }
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      if (shown_ && shown_->At(column, row) == cell) continue;
      const bool last_cell = column == Screen::kColumns && row == Screen::kRows;
      // Drawing the bottom right cell would scroll such a terminal and shift every row up.
      if (last_cell && fills_terminal && caps_.last_cell_scrolls) continue;
      MoveCursor(column, row, out);
      if (attribute_ != cell.attribute) {
        out += caps_.Attribute(cell.attribute);
        attribute_ = cell.attribute;
      }
      AppendCp437Utf8(cell.character, out);
      // At the last column the terminal's cursor waits to wrap; where it
      // goes next is the terminal's choice, so it is moved explicitly.
      cursor_column_ = column == Screen::kColumns ? 0 : column + 1;
      if (cursor_column_ == 0) cursor_row_ = 0;
    }
  }
  const int cursor_column =
      std::clamp(screen.CursorColumn(), 1, Screen::kColumns);
  const int cursor_row = std::clamp(screen.CursorRow(), 1, Screen::kRows);
  MoveCursor(cursor_column, cursor_row, out);
  shown_ = screen;
  return out;
}

std::string TerminalPainter::SizeRequest(int terminal_columns) {
  Forget();
  std::string out = caps_.reset_text + caps_.clear_text;
  // One column stays free so that the text cannot wrap: 20 columns show 19 characters, and 1 or 0
  // show none.
  const std::size_t fits =
      static_cast<std::size_t>(std::max(terminal_columns - 1, 0));
  out += kSizeRequest.substr(0, fits);
  return out;
}

std::string TerminalPainter::LeaveText(int terminal_rows) const {
  std::string out = caps_.reset_text + caps_.show_cursor_text;
  if (!shown_) return out;
  // The cursor's row counts as written once something stands before the
  // cursor on it, as after a message without a line end.
  const int cursor_row = shown_->CursorRow();
  // A cursor at column 1 of row 5 counts row 4 as written, so over an otherwise empty screen the
  // result is row 5 itself.
  const int cursor_row_written =
      shown_->CursorColumn() > 1 ? cursor_row : cursor_row - 1;
  const int below = std::max(LowestWrittenRow(*shown_), cursor_row_written) + 1;
  out += caps_.MoveTo(1, std::min(below, terminal_rows));
  if (below > terminal_rows) out += "\r\n";
  return out;
}

int LowestWrittenRow(const Screen& screen) {
  for (int row = Screen::kRows; row >= 1; --row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      if (!IsBlank(screen.At(column, row))) return row;
    }
  }
  return 0;
}

}  // namespace console
