// The sorter's entry table: one slot per entry of a listing, each referring
// to its text where it lies, in the mapping of sffiles.tmp. The sort
// exchanges slots only; the texts never move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sorter {

class EntrySlot {
 public:
  EntrySlot() = default;
  // text: at most 255 characters, which stay where they are while the slot
  // refers to them.
  explicit EntrySlot(std::string_view text);

  std::string_view text() const { return {text_, size_}; }
  // Asks the processor for the text ahead of its use: written in sorted
  // order, the texts are visited all over the file.
  void PrefetchText() const {
    // The second cache line by address: a short text ends before it, and a
    // prefetch never faults.
    const auto address = reinterpret_cast<std::uintptr_t>(text_);
    __builtin_prefetch(text_);
    __builtin_prefetch(reinterpret_cast<const void*>(address + 64));
  }
  // The text's byte at position (0 to 7), 0 past its end: the digit that
  // the radix passes sort by.
  unsigned LeadingByte(int position) const {
    return static_cast<unsigned>(lead_ >> (56 - 8 * position)) & 0xff;
  }

  // Byte order, unsigned, the shorter text first on a common prefix. Most
  // comparisons end at the leading bytes, so that part is inline.
  friend bool operator<(const EntrySlot& a, const EntrySlot& b) {
    if (a.lead_ != b.lead_) return a.lead_ < b.lead_;
    return a.text_ != b.text_ && TextLess(a, b);
  }

 private:
  static bool TextLess(const EntrySlot& a, const EntrySlot& b);

  // The first eight bytes in big-endian order, so that most comparisons are
  // decided without reaching the texts themselves.
  std::uint64_t lead_ = 0;
  const char* text_ = nullptr;
  std::uint32_t size_ = 0;
};

// Byte-by-byte comparison as unsigned values, the shorter text first when
// one is a prefix of the other.
bool EntryTextLess(std::string_view a, std::string_view b);

void SwapEntryPointers(EntrySlot& a, EntrySlot& b);

// Sorts slots lo to hi (positions in table, both included) into ascending
// order. A table already in order is only read; otherwise the slots are
// spread by their leading bytes first, and each group that still shares
// them is finished by a quicksort whose depth is bounded, so that no order
// of entries can make it quadratic or deep.
void SortEntryTable(std::span<EntrySlot> table, std::size_t lo, std::size_t hi);

}  // namespace sorter
