/*
 * Stores marks in 64-bit words and keeps count_ in step with them. Item 1 is bit 0 of word 0 and
 * item 65 is bit 0 of word 1. Code that changes words_ must adjust count_ too, as SetBits, Unmark
 * and UnmarkAll do.
 */
#include "console/lists/list_marks.h"

#include <algorithm>
#include <bit>

namespace console {

MarkSet::MarkSet(std::uint32_t item_count)
    : item_count_(item_count),
      words_((static_cast<std::size_t>(item_count) + 63) / 64, 0) {}

bool MarkSet::IsMarked(std::uint32_t item) const {
  return (words_[WordOf(item)] & Bit(item)) != 0;
}

void MarkSet::Mark(std::uint32_t item) { SetBits(WordOf(item), Bit(item)); }

void MarkSet::Unmark(std::uint32_t item) {
  std::uint64_t& word = words_[WordOf(item)];
  // Unmarking an unmarked item must not lower the count.
  if ((word & Bit(item)) != 0) {
    word &= ~Bit(item);
    --count_;
  }
}

void MarkSet::Toggle(std::uint32_t item) {
  if (IsMarked(item)) {
    Unmark(item);
  } else {
    Mark(item);
  }
}

// Needs first <= last. Items 3 to 5 give the masks ~0x3 and 0x1F, which combine to 0x1C.
void MarkSet::MarkRange(std::uint32_t first, std::uint32_t last) {
  const std::size_t first_word = WordOf(first);
  const std::size_t last_word = WordOf(last);
  const std::uint64_t from_first = ~(Bit(first) - 1);
  const std::uint64_t to_last = Bit(last) | (Bit(last) - 1);
  if (first_word == last_word) {
    SetBits(first_word, from_first & to_last);
    return;
  }
  SetBits(first_word, from_first);
  for (std::size_t word = first_word + 1; word < last_word; ++word) {
    SetBits(word, ~std::uint64_t{0});
  }
  SetBits(last_word, to_last);
}

void MarkSet::MarkAll() {
  if (item_count_ > 0) MarkRange(1, item_count_);
}

void MarkSet::UnmarkAll() {
  std::fill(words_.begin(), words_.end(), 0);
  count_ = 0;
}

std::uint32_t MarkSet::NextAfter(std::uint32_t after) const {
  // This also keeps the word index below within the vector.
  if (after >= item_count_) return 0;
  // Bit `after` is item after + 1.
  std::size_t word = after / 64;
  std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (after % 64));
  while (bits == 0) {
    if (++word == words_.size()) return 0;
    bits = words_[word];
  }
  return static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits)) + 1;
}

void MarkSet::SetBits(std::size_t word, std::uint64_t bits) {
  // Counts only the bits not yet set, so it must come before they are merged in.
  count_ += static_cast<std::uint32_t>(std::popcount(bits & ~words_[word]));
  words_[word] |= bits;
}

}  // namespace console
