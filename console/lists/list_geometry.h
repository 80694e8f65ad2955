// Where a list's window stands: the interior after it has shrunk to its
// items, the frame one cell outside, the header's place and the slider's row.
#pragma once

#include <cstdint>

#include "console/screen.h"

namespace console {

struct ListGeometry {
  Rect interior;  // the rows in use: at most one per item, at least one
  Rect frame;     // one cell outside the interior
  int item_width = 1;

  int Rows() const { return interior.bottom - interior.top + 1; }
  int Width() const { return interior.right - interior.left + 1; }
};

// kListStatusOk, or kListStatusDoesNotFit when the window asked for, frame
// included, does not lie on the 80 x 25 screen (or has no room for an item).
std::uint16_t CheckListWindow(const Rect& interior, int item_width);

// The list is one column of items filled from the top; when the items need
// fewer rows than the interior has, the bottom moves up to the last item's
// row, and a list without items keeps one row.
ListGeometry LayOutList(const Rect& interior, int item_width,
                        std::uint32_t item_count);

// The column where a header of `length` characters starts on the top border.
// With the border drawn the header keeps off the corner; without it the whole
// frame width counts and there is no minimum offset.
int HeaderStartColumn(const ListGeometry& geometry, int length,
                      bool border_drawn);

// The row of the scroll bar's slider for `item` of `count` items: the bar
// cells lie between the two arrows, the first item at the top cell and the
// last at the bottom one. Needs at least three interior rows.
int SliderRow(const ListGeometry& geometry, std::uint32_t item,
              std::uint32_t count);

}  // namespace console
