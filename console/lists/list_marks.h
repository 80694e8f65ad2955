// The marks of a multiple-choice list: one bit per item and a count, so that
// a list of a million items marks, counts and walks its marks cheaply.
#pragma once

#include <cstdint>
#include <vector>

namespace console {

class MarkSet {
 public:
  // Throws std::bad_alloc when there is no memory for the bits.
  explicit MarkSet(std::uint32_t item_count);

  // Items count from 1; every call names an item of the list.
  bool IsMarked(std::uint32_t item) const;
  void Mark(std::uint32_t item);
  void Unmark(std::uint32_t item);
  void Toggle(std::uint32_t item);
  // Marks items first..last, both included.
  void MarkRange(std::uint32_t first, std::uint32_t last);
  void MarkAll();
  void UnmarkAll();

  std::uint32_t Count() const { return count_; }
  // The first marked item above `after`, 0 when there is none.
  std::uint32_t NextAfter(std::uint32_t after) const;

 private:
  static std::uint64_t Bit(std::uint32_t item) {
    return std::uint64_t{1} << ((item - 1) % 64);
  }
  static std::size_t WordOf(std::uint32_t item) { return (item - 1) / 64; }
  void SetBits(std::size_t word, std::uint64_t bits);

  std::uint32_t item_count_;
  std::uint32_t count_ = 0;
  std::vector<std::uint64_t> words_;
};

}  // namespace console
