/*
 * Builds two ready-made lists over ListWindow, one for single and one for multiple choice. Both go
 * through one helper, which creates the window and then gives it colours and frame characters; the
 * multiple-choice list adds its marks and search to the window it gets back. Nothing is kept here:
 * the item-text routine is moved down into Create, and the caller owns the returned list.
 */
#include "console/lists/pick_list.h"

#include <utility>

namespace console {
namespace {

// What both lists share: the colour set (with their own item colours) and
// the frame characters.
std::unique_ptr<ListWindow> NewFramedList(
    Console& console, Rect interior, int item_width, std::uint32_t item_count,
    ItemTextRoutine item_text, ChoiceMode mode, const ListColours& colours,
    std::uint16_t* status) {
  auto list = ListWindow::Create(console, interior, item_width, item_count,
                                 std::move(item_text), mode, status);
  // Null goes up through both layers before a setter can use it; the caller finds the reason in
  // *status.
  if (list == nullptr) return nullptr;
  list->SetColours(colours);
  list->SetFrameChars(kDoubleTopFrame);
  return list;
}

}  // namespace

std::unique_ptr<ListWindow> NewPickList(Console& console, Rect interior,
                                        int item_width,
                                        std::uint32_t item_count,
                                        ItemTextRoutine item_text,
                                        std::uint16_t* status) {
  return NewFramedList(console, interior, item_width, item_count,
                       std::move(item_text), ChoiceMode::kSingle,
                       kSharedListColours, status);
}

std::unique_ptr<ListWindow> NewMultiPizzaList(Console& console, Rect interior,
                                              int item_width,
                                              std::uint32_t item_count,
                                              ItemTextRoutine item_text,
                                              std::uint16_t* status) {
  // A copy, since the shared set is constant; the interior, frame, header and bar stay as in the
  // single-choice list.
  ListColours colours = kSharedListColours;
  colours.item = kFileListItemAttributes;
  auto list = NewFramedList(console, interior, item_width, item_count,
                            std::move(item_text), ChoiceMode::kMultiple,
                            colours, status);
  if (list == nullptr) return nullptr;
  list->SetMarkTexts(kFileListMarkText, "", kFileListUnmarkedText);
  list->EnableFirstCharacterSearch();
  return list;
}

}  // namespace console
