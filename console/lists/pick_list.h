// The program's two kinds of list over the list kit: the `PickList` (single
// choice) and the `MultiPizzaList` (multiple choice, the file list). Both use
// the shared colour set and frame; the program gives the interior, the item
// width, the items and the header, and the file list's frame and scroll bar.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "console/console.h"
#include "console/lists/list_window.h"
#include "console/screen.h"

namespace console {

// The colours both lists share: interior 0x07, frame and header 0x0F, items
// 0x07, the bar 0x70.
inline constexpr ListColours kSharedListColours = {
    .interior = 0x07,
    .frame = 0x0F,
    .header = 0x0F,
    .bar = 0x70,
    .item = {0x07, 0x07, 0x07, 0x07},
};

// The file list's items: the mark column white on blue, the text bright white
// on blue.
inline constexpr std::array<std::uint8_t, 4> kFileListItemAttributes = {
    0x17, 0x1F, 0x17, 0x70};
inline constexpr char kFileListMarkText[] = "\xFB";   // the check mark
inline constexpr char kFileListUnmarkedText[] = " ";  // as wide as the mark

// Single choice, no marks and no search. Null with *status set when the list
// cannot be built (kListStatusNoMemory, kListStatusDoesNotFit).
std::unique_ptr<ListWindow> NewPickList(Console& console, Rect interior,
                                        int item_width,
                                        std::uint32_t item_count,
                                        ItemTextRoutine item_text,
                                        std::uint16_t* status);

// Multiple choice with the file list's item attributes and mark texts, and
// the first-character search.
std::unique_ptr<ListWindow> NewMultiPizzaList(Console& console, Rect interior,
                                              int item_width,
                                              std::uint32_t item_count,
                                              ItemTextRoutine item_text,
                                              std::uint16_t* status);

}  // namespace console
