// The sorter's entry table: one slot per entry of a listing, each referring
// to its text where it lies in the listing's arena. The sort exchanges slots
// only; the texts never move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <string_view>

namespace sorter {

class EntrySlot {
 public:
  EntrySlot() = default;
  // block: a length byte followed by that many characters.
  explicit EntrySlot(const unsigned char* block);

  std::string_view text() const;
  // Asks the processor for the text ahead of its use: written in sorted
  // order, the texts are visited all over the arena.
  void PrefetchText() const {
    // The second cache line by address: a short text ends before it, and a
    // prefetch never faults.
    const auto address = reinterpret_cast<std::uintptr_t>(block_);
    __builtin_prefetch(block_);
    __builtin_prefetch(reinterpret_cast<const void*>(address + 64));
  }

  // Byte order, unsigned, the shorter text first on a common prefix. Most
  // comparisons end at the leading bytes, so that part is inline.
  friend bool operator<(const EntrySlot& a, const EntrySlot& b) {
    if (a.lead_ != b.lead_) return a.lead_ < b.lead_;
    return a.block_ != b.block_ && TextLess(a, b);
  }

 private:
  static bool TextLess(const EntrySlot& a, const EntrySlot& b);

  // The first eight bytes in big-endian order, so that most comparisons are
  // decided without reaching the texts themselves.
  std::uint64_t lead_ = 0;
  const unsigned char* block_ = nullptr;
};

// Copies an entry (at most 255 characters; a longer text is cut) into a
// block of its own in arena, its exact length plus the length byte.
EntrySlot StoreEntry(std::string_view text, std::pmr::memory_resource& arena);

// Byte-by-byte comparison as unsigned values, the shorter text first when
// one is a prefix of the other.
bool EntryTextLess(std::string_view a, std::string_view b);

void SwapEntryPointers(EntrySlot& a, EntrySlot& b);

// Sorts slots lo to hi (positions in table, both included) into ascending
// order: quicksort on the middle slot, with the depth bounded so that no
// order of entries can make it quadratic or deep.
void SortEntryTable(std::span<EntrySlot> table, std::size_t lo, std::size_t hi);

}  // namespace sorter
