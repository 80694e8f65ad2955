/*
 * Tracks the highlighted item and the top visible one, both numbered from 1, and keeps their
 * distance below rows_. An empty list holds 0 in both, and the key moves then do nothing.
 */
#include "console/lists/list_navigation.h"

#include <algorithm>

namespace console {

ListNavigation::ListNavigation(std::uint32_t item_count, int rows)
    : count_(item_count),
      rows_(static_cast<std::uint32_t>(std::max(rows, 1))),
      highlighted_(item_count == 0 ? 0 : 1),
      first_visible_(highlighted_) {}

void ListNavigation::Previous() {
  if (count_ == 0) return;
  if (highlighted_ > 1) {
    MoveTo(highlighted_ - 1);
  } else if (AllInView()) {
    MoveTo(count_);
  }
}

void ListNavigation::Next() {
  if (count_ == 0) return;
  if (highlighted_ < count_) {
    MoveTo(highlighted_ + 1);
  } else if (AllInView()) {
    MoveTo(1);
  }
}

void ListNavigation::PageUp() {
  if (count_ == 0) return;
  if (highlighted_ == 1) {
    if (AllInView()) MoveTo(count_);
    return;
  }
  // With 10 rows, item 25 goes to 15. Comparing first keeps the unsigned subtraction from wrapping
  // below zero.
  highlighted_ = highlighted_ > rows_ ? highlighted_ - rows_ : 1;
  ShowInTopRow();
}

void ListNavigation::PageDown() {
  if (count_ == 0) return;
  if (highlighted_ == count_) {
    if (AllInView()) MoveTo(1);
    return;
  }
  // Comparing the distance to the end avoids overflow in highlighted_ + rows_.
  highlighted_ = count_ - highlighted_ > rows_ ? highlighted_ + rows_ : count_;
  ShowInBottomRow();
}

void ListNavigation::First() {
  if (count_ == 0) return;
  highlighted_ = 1;
  ShowInTopRow();
}

void ListNavigation::Last() {
  if (count_ == 0) return;
  highlighted_ = count_;
  ShowInBottomRow();
}

void ListNavigation::MoveTo(std::uint32_t item) {
  highlighted_ = item;
  if (highlighted_ < first_visible_) {
    first_visible_ = highlighted_;
  } else if (highlighted_ - first_visible_ >= rows_) {
    // Moving to item 25 with 10 rows puts item 16 on top.
    first_visible_ = highlighted_ - rows_ + 1;
  }
}

void ListNavigation::ShowInTopRow() {
  // A page up lands at least a page above the last item, so the window
  // stays full.
  first_visible_ = highlighted_;
}

void ListNavigation::ShowInBottomRow() {
  // A highlight within the first rows_ items leaves the list at its top.
  first_visible_ = highlighted_ > rows_ ? highlighted_ - rows_ + 1 : 1;
}

}  // namespace console
