// Which item is highlighted and which one stands in the top row. The window
// shows `rows` items at a time; it never scrolls further than it must.
#pragma once

#include <cstdint>

namespace console {

class ListNavigation {
 public:
  ListNavigation(std::uint32_t item_count, int rows);

  // 0 when the list has no items.
  std::uint32_t highlighted() const { return highlighted_; }
  std::uint32_t first_visible() const { return first_visible_; }
  // The interior row of the bar, from 0.
  int BarRow() const { return static_cast<int>(highlighted_ - first_visible_); }

  // One item up or down: at the top or bottom row the list scrolls by one.
  // At the ends the bar wraps round only when every item is in view.
  void Previous();
  void Next();
  // A page up shows the bar in the top row, a page down in the bottom row.
  void PageUp();
  void PageDown();
  void First();
  void Last();
  // Highlights `item`, scrolling as little as it takes to show it.
  void MoveTo(std::uint32_t item);

 private:
  bool AllInView() const { return count_ <= rows_; }
  void ShowInTopRow();
  void ShowInBottomRow();

  std::uint32_t count_;
  std::uint32_t rows_;
  std::uint32_t highlighted_;
  std::uint32_t first_visible_;
};

}  // namespace console
