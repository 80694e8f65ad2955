/*
 * Paints the parts of a list window into a Screen's cells, taking all positions from a
 * ListGeometry. The interior and the frame ring around it share no cell, so ClearInterior and
 * DrawFrame can run in either order. The header lies on the top border and the scroll bar on the
 * left one, so both must follow DrawFrame or the border would overwrite them. Item rows go through
 * RowWriter, which does the clipping for them.
 */
#include "console/lists/list_drawing.h"

#include <algorithm>

namespace console {
namespace {

void PutFrameCell(Screen& screen, int column, int row, std::uint8_t character,
                  std::uint8_t attribute) {
  if (character != kFrameNotDrawn)
    screen.Put(column, row, {character, attribute});
}

// Writes cells from a start column, never past `last_column`.
class RowWriter {
 public:
  RowWriter(Screen& screen, int row, int column, int last_column)
      : screen_(screen),
        row_(row),
        column_(column),
        last_column_(last_column) {}

  bool Full() const { return column_ > last_column_; }
  void Put(std::uint8_t character, std::uint8_t attribute) {
    // The column advances only on a write. Once the row is full it rests at last_column_ + 1 and
    // further characters are dropped.
    if (!Full()) screen_.Put(column_++, row_, {character, attribute});
  }

 private:
  Screen& screen_;
  int row_;
  int column_;
  int last_column_;
};

}  // namespace

void ClearInterior(Screen& screen, const ListGeometry& geometry,
                   std::uint8_t attribute) {
  const Rect& interior = geometry.interior;
  for (int row = interior.top; row <= interior.bottom; ++row) {
    for (int column = interior.left; column <= interior.right; ++column) {
      screen.Put(column, row, {' ', attribute});
    }
  }
}

void DrawFrame(Screen& screen, const ListGeometry& geometry,
               const FrameChars& frame, std::uint8_t attribute) {
  const Rect& outer = geometry.frame;
  PutFrameCell(screen, outer.left, outer.top, frame[kFrameUpperLeft],
               attribute);
  PutFrameCell(screen, outer.right, outer.top, frame[kFrameUpperRight],
               attribute);
  PutFrameCell(screen, outer.left, outer.bottom, frame[kFrameLowerLeft],
               attribute);
  PutFrameCell(screen, outer.right, outer.bottom, frame[kFrameLowerRight],
               attribute);
  // Both loops run strictly between the corners, so a corner is not overwritten by an edge
  // character.
  for (int column = outer.left + 1; column < outer.right; ++column) {
    PutFrameCell(screen, column, outer.top, frame[kFrameTop], attribute);
    PutFrameCell(screen, column, outer.bottom, frame[kFrameBottom], attribute);
  }
  for (int row = outer.top + 1; row < outer.bottom; ++row) {
    PutFrameCell(screen, outer.left, row, frame[kFrameLeft], attribute);
    PutFrameCell(screen, outer.right, row, frame[kFrameRight], attribute);
  }
}

void DrawHeader(Screen& screen, const ListGeometry& geometry,
                std::string_view header, bool border_drawn,
                std::uint8_t attribute) {
  const Rect& outer = geometry.frame;
  const int inset = border_drawn ? 1 : 0;  // a drawn border keeps its corners
  // With a frame from column 10 to 21 and a drawn border, the header may use columns 11 to 20. The
  // screen limits are applied on top of that.
  const int first_column = std::max(outer.left + inset, 1);
  const int last_column = std::min(outer.right - inset, Screen::kColumns);
  int column = HeaderStartColumn(geometry, static_cast<int>(header.size()),
                                 border_drawn);
  for (const char character : header) {
    // A character outside the range still uses up its column, so those after it keep their places.
    if (column >= first_column && column <= last_column) {
      screen.Put(column, outer.top,
                 {static_cast<std::uint8_t>(character), attribute});
    }
    ++column;
  }
}

void DrawItemRow(Screen& screen, const ListGeometry& geometry, int row,
                 const ItemRow& item, const ListColours& colours) {
  const int left = geometry.interior.left;
  // With the interior starting at column 11 and an item width of 8, the row covers columns 11 to
  // 18. Interior columns further right are left as they were.
  RowWriter writer(screen, row, left, left + geometry.item_width - 1);
  std::uint8_t attribute = item.highlighted ? colours.bar : colours.item[0];
  for (const char character : item.before) {
    writer.Put(static_cast<std::uint8_t>(character), attribute);
  }
  for (const char character : item.text) {
    const auto code = static_cast<std::uint8_t>(character);
    // Byte 2 selects item[2], the third attribute, which then also colours the text after the item
    // and the padding. On the highlighted row the byte is still swallowed, so the columns match
    // those of the plain row.
    if (item.switches && code >= 1 && code <= 3) {
      if (!item.highlighted) attribute = colours.item[code];
      continue;
    }
    writer.Put(code, attribute);
    if (writer.Full()) return;
  }
  for (const char character : item.after) {
    writer.Put(static_cast<std::uint8_t>(character), attribute);
  }
  while (!writer.Full()) writer.Put(' ', attribute);
}

// For interior rows 5 to 9 the arrows stand in rows 5 and 9 and the bar in rows 6 to 8. A
// slider_row outside the bar cells shows no slider.
void DrawScrollBar(Screen& screen, const ListGeometry& geometry,
                   const ScrollBarSettings& settings, int slider_row) {
  const int column = geometry.frame.left;
  const Rect& interior = geometry.interior;
  screen.Put(column, interior.top,
             {settings.up_arrow, settings.arrow_attribute});
  for (int row = interior.top + 1; row < interior.bottom; ++row) {
    const std::uint8_t character =
        row == slider_row ? settings.slider : settings.bar;
    screen.Put(column, row, {character, settings.bar_attribute});
  }
  screen.Put(column, interior.bottom,
             {settings.down_arrow, settings.arrow_attribute});
}

}  // namespace console
