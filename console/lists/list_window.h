// The list kit: a framed, scrolling list of items on the screen model, with
// single or multiple choice. It never copies its items: it asks the item-text
// routine for the rows it draws and the items it searches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/lists/list_settings.h"
#include "console/screen.h"

namespace console {

using ItemTextRoutine =
    std::function<std::string(std::uint32_t item, ItemPurpose purpose)>;
// The first byte of an item's text (purpose kSearch), or kNoFirstByte when
// the text is empty: what the first-character search compares, given
// without the text being built.
inline constexpr int kNoFirstByte = -1;
using ItemFirstByteRoutine = std::function<int(std::uint32_t item)>;

enum class ChoiceMode { kSingle, kMultiple };

// The command that ended a list.
inline constexpr int kSelectCommand = 3;
inline constexpr int kQuitCommand = 4;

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
  // Lets the search visit a long list without building a text per item;
  // without it the search takes each item's text.
  void SetFirstByteRoutine(ItemFirstByteRoutine first_byte);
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
