/*
 * Turns a requested interior and an item count into the window's final rectangles, then derives
 * header and slider positions from them. CheckListWindow has to pass before LayOutList runs,
 * because the latter converts the row count to unsigned without testing it.
 */
#include "console/lists/list_geometry.h"

#include <algorithm>

#include "console/lists/list_settings.h"

namespace console {

std::uint16_t CheckListWindow(const Rect& interior, int item_width) {
  const bool has_room = item_width >= 1 && interior.left <= interior.right &&
                        interior.top <= interior.bottom;
  // The frame needs one cell on each side, so the interior can start no earlier than column 2 and
  // row 2.
  const bool on_screen = interior.left - 1 >= 1 && interior.top - 1 >= 1 &&
                         interior.right + 1 <= Screen::kColumns &&
                         interior.bottom + 1 <= Screen::kRows;
  return has_room && on_screen ? kListStatusOk : kListStatusDoesNotFit;
}

ListGeometry LayOutList(const Rect& interior, int item_width,
                        std::uint32_t item_count) {
  ListGeometry geometry;
  geometry.interior = interior;
  const std::uint32_t rows_needed = std::max<std::uint32_t>(item_count, 1);
  const auto rows_given =
      static_cast<std::uint32_t>(interior.bottom - interior.top + 1);
  // With rows 5 to 14 and 3 items, the bottom becomes 5 + 3 - 1 = 7.
  if (rows_needed < rows_given) {
    geometry.interior.bottom = interior.top + static_cast<int>(rows_needed) - 1;
  }
  geometry.frame = {geometry.interior.left - 1, geometry.interior.top - 1,
                    geometry.interior.right + 1, geometry.interior.bottom + 1};
  geometry.item_width = std::min(item_width, geometry.Width());
  return geometry;
}

int HeaderStartColumn(const ListGeometry& geometry, int length,
                      bool border_drawn) {
  if (border_drawn) {
    // For width 10 and length 4 the offset is 4, leaving three interior columns free on either
    // side.
    return geometry.frame.left +
           std::max(1, (geometry.Width() - length) / 2 + 1);
  }
  return geometry.frame.left + (geometry.Width() + 2 - length) / 2 + 1;
}

int SliderRow(const ListGeometry& geometry, std::uint32_t item,
              std::uint32_t count) {
  // The bar cells lie between the two arrows; `last_cell` counts from 0.
  const auto last_cell = static_cast<std::uint64_t>(geometry.Rows() - 3);
  std::uint64_t cell = 0;
  if (count > 1 && item > 1) {
    const std::uint64_t steps = count - 1;
    // Ten rows give last_cell 7; item 50 of 100 yields (49 * 7 * 2 + 99) / 198 = 3. The 64-bit
    // product cannot overflow.
    cell = ((item - 1) * last_cell * 2 + steps) / (steps * 2);  // rounded
  }
  return geometry.interior.top + 1 + static_cast<int>(cell);
}

}  // namespace console
