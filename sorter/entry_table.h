// The sorter's entry table: one slot per entry of a listing, each referring
// to its text where it lies in the listing's arena. The sort exchanges slots
// only; the texts never move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sorter {

class EntrySlot {
 public:
  EntrySlot() = default;
  explicit EntrySlot(std::string_view text);

  std::string_view text() const { return {text_, length_}; }

  // Byte order, unsigned, the shorter text first on a common prefix.
  friend bool operator<(const EntrySlot& a, const EntrySlot& b);

 private:
  // The first eight bytes in big-endian order, so that most comparisons are
  // decided without reaching the texts themselves.
  std::uint64_t lead_ = 0;
  const char* text_ = nullptr;
  std::uint32_t length_ = 0;
};

// Byte-by-byte comparison as unsigned values, the shorter text first when
// one is a prefix of the other.
bool EntryTextLess(std::string_view a, std::string_view b);

void SwapEntryPointers(EntrySlot& a, EntrySlot& b);

// Sorts slots lo to hi (positions in table, both included) into ascending
// order: quicksort on the middle slot, with the depth bounded so that no
// order of entries can make it quadratic or deep.
void SortEntryTable(std::span<EntrySlot> table, std::size_t lo,
                    std::size_t hi);

}  // namespace sorter
