// Drawing a list's window on the screen model: cells only, no presenting.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/lists/list_geometry.h"
#include "console/lists/list_settings.h"
#include "console/screen.h"

namespace console {

// The places of the characters in FrameChars.
enum FrameIndex {
  kFrameUpperLeft,
  kFrameUpperRight,
  kFrameLowerLeft,
  kFrameLowerRight,
  kFrameTop,
  kFrameBottom,
  kFrameLeft,
  kFrameRight,
};

// Whether the top border is drawn; without it the header is centred over the
// whole frame width.
inline bool TopBorderDrawn(const FrameChars& frame) {
  return frame[kFrameTop] != kFrameNotDrawn;
}

void ClearInterior(Screen& screen, const ListGeometry& geometry,
                   std::uint8_t attribute);

// A frame byte 0xFF is not drawn: that cell keeps what the screen showed.
void DrawFrame(Screen& screen, const ListGeometry& geometry,
               const FrameChars& frame, std::uint8_t attribute);

// On the top border, cut to the frame's width.
void DrawHeader(Screen& screen, const ListGeometry& geometry,
                std::string_view header, bool border_drawn,
                std::uint8_t attribute);

// One item's row: the texts in front of and after the item's own text, then
// blanks, cut to the item width. With `switches`, the bytes 1, 2 and 3 in the
// item's text take no column and switch the rest of the row to the second,
// third and fourth item attribute; the row starts in the first. The
// highlighted row is in the bar colour throughout.
struct ItemRow {
  std::string_view before;
  std::string_view text;
  std::string_view after;
  bool switches = false;
  bool highlighted = false;
};
void DrawItemRow(Screen& screen, const ListGeometry& geometry, int row,
                 const ItemRow& item, const ListColours& colours);

// In the left border column beside the interior rows.
void DrawScrollBar(Screen& screen, const ListGeometry& geometry,
                   const ScrollBarSettings& settings, int slider_row);

}  // namespace console
