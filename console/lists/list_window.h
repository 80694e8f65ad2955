// The list kit: a framed, scrolling list of items on the screen model, with
// single or multiple choice. It never copies its items: it asks the item-text
// routine for the rows it draws and the items it searches.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen.h"

namespace console {

// Why the list asks for an item's text.
enum class ItemPurpose : std::uint8_t {
  kDraw = 0,    // byte 1 switches the rest of the row to the 2nd attribute,
                // bytes 2 and 3 to the 3rd and the 4th; none takes a column
  kSearch = 1,  // also: handing the text to the program
  kKind = 2,
};

using ItemTextRoutine =
    std::function<std::string(std::uint32_t item, ItemPurpose purpose)>;

enum class ChoiceMode { kSingle, kMultiple };

// The build statuses.
inline constexpr std::uint16_t kListStatusOk = 0;
inline constexpr std::uint16_t kListStatusNoMemory = 8;
inline constexpr std::uint16_t kListStatusDoesNotFit = 8100;

// The command that ended a list.
inline constexpr int kSelectCommand = 3;
inline constexpr int kQuitCommand = 4;

// Frame characters in this order: upper left, upper right, lower left, lower
// right, top, bottom, left, right. Byte 0xFF means "not drawn".
using FrameChars = std::array<std::uint8_t, 8>;
inline constexpr FrameChars kDoubleTopFrame = {0xD5, 0xB8, 0xD4, 0xBE,
                                               0xCD, 0xCD, 0xB3, 0xB3};
inline constexpr FrameChars kNoFrame = {0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF};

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

class ListWindow {
 public:
  // interior: where the items stand (the frame lies one cell outside).
  // Reports a build status through *status (0 on success).
  static std::unique_ptr<ListWindow> Create(
      Console& console, Rect interior, int item_width, std::uint32_t item_count,
      ItemTextRoutine item_text, ChoiceMode mode, std::uint16_t* status);
  ~ListWindow();

  void SetFrameChars(const FrameChars& frame);
  void SetColours(const ListColours& colours);
  // Centred in the top border.
  void SetHeader(std::string text);
  void SetMarkTexts(std::string before_marked, std::string after_marked,
                    std::string before_unmarked);
  void EnableFirstCharacterSearch();
  void AddScrollBar(const ScrollBarSettings& settings);

  // Draws the window, takes keys until select or quit, then puts back what
  // the window covered. A list with no items sounds the error tone and ends
  // without select, reading no key.
  void Run();

  int EndCommand() const;
  std::uint32_t Choice() const;  // the highlighted item, from 1
  std::uint32_t MarkCount() const;
  // 0 when there is none.
  std::uint32_t FirstMarked() const;
  std::uint32_t NextMarked(std::uint32_t after) const;
  bool IsItem(std::uint32_t number) const;
  std::string ItemText(std::uint32_t number) const;  // purpose kSearch

 private:
  class Impl;
  explicit ListWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace console
