// The settings both kinds of list share: why an item's text is asked for,
// the build statuses, the frame, the colours and the scroll bar.
#pragma once

#include <array>
#include <cstdint>

namespace console {

// Why the list asks for an item's text.
enum class ItemPurpose : std::uint8_t {
  kDraw = 0,    // byte 1 switches the rest of the row to the 2nd attribute,
                // bytes 2 and 3 to the 3rd and the 4th; none takes a column
  kSearch = 1,  // also: handing the text to the program
  kKind = 2,
};

// The build statuses.
inline constexpr std::uint16_t kListStatusOk = 0;
inline constexpr std::uint16_t kListStatusNoMemory = 8;
inline constexpr std::uint16_t kListStatusDoesNotFit = 8100;

// A frame byte that is not drawn.
inline constexpr std::uint8_t kFrameNotDrawn = 0xFF;

// Frame characters in this order: upper left, upper right, lower left, lower
// right, top, bottom, left, right.
using FrameChars = std::array<std::uint8_t, 8>;
inline constexpr FrameChars kDoubleTopFrame = {0xD5, 0xB8, 0xD4, 0xBE,
                                               0xCD, 0xCD, 0xB3, 0xB3};
inline constexpr FrameChars kNoFrame = {
    kFrameNotDrawn, kFrameNotDrawn, kFrameNotDrawn, kFrameNotDrawn,
    kFrameNotDrawn, kFrameNotDrawn, kFrameNotDrawn, kFrameNotDrawn};

struct ListColours {
  std::uint8_t interior = 0x07;
  std::uint8_t frame = 0x0F;
  std::uint8_t header = 0x0F;
  std::uint8_t bar = 0x70;
  // The four attributes of an item that is not highlighted.
  std::array<std::uint8_t, 4> item = {0x07, 0x07, 0x07, 0x70};
};

struct ScrollBarSettings {
  std::uint8_t up_arrow = 0x18;
  std::uint8_t down_arrow = 0x19;
  std::uint8_t bar = 0xB2;
  std::uint8_t slider = 0x07;
  std::uint8_t arrow_attribute = 0x70;
  std::uint8_t bar_attribute = 0x07;
};

}  // namespace console
