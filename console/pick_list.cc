/*
 * Builds a single-choice and a multiple-choice list, each by creating a ListWindow and then
 * setting its look. The multiple-choice one also gets mark texts and the first-character search.
 * The caller owns the result, or gets null when Create fails.
 */
#include "console/pick_list.h"

#include <utility>

namespace console {

std::unique_ptr<ListWindow> NewPickList(Console& console, Rect interior,
                                        int item_width,
                                        std::uint32_t item_count,
                                        ItemTextRoutine item_text,
                                        std::uint16_t* status) {
  auto list =
      ListWindow::Create(console, interior, item_width, item_count,
                         std::move(item_text), ChoiceMode::kSingle, status);
  // The setters below need a window, so a failed Create ends here with *status as Create left it.
  if (list == nullptr) return nullptr;
  list->SetColours(kSharedListColours);
  list->SetFrameChars(kDoubleTopFrame);
  return list;
}

std::unique_ptr<ListWindow> NewMultiPizzaList(Console& console, Rect interior,
                                              int item_width,
                                              std::uint32_t item_count,
                                              ItemTextRoutine item_text,
                                              std::uint16_t* status) {
  auto list =
      ListWindow::Create(console, interior, item_width, item_count,
                         std::move(item_text), ChoiceMode::kMultiple, status);
  if (list == nullptr) return nullptr;
  // The shared colours are copied so that the item attributes can differ here without touching the
  // single-choice list.
  ListColours colours = kSharedListColours;
  colours.item = kFileListItemAttributes;
  list->SetColours(colours);
  list->SetFrameChars(kDoubleTopFrame);
  list->SetMarkTexts(kFileListMarkText, "", kFileListUnmarkedText);
  list->EnableFirstCharacterSearch();
  return list;
}

}  // namespace console
