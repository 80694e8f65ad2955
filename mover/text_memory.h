// The load's memory guard: before each entry is stored, is there room for
// texts left? Asking the system for every one of a million lines would
// cost more than reading them, so the guard takes a reading now and then
// and counts what the load has taken since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace mover {

class TextMemoryGuard {
 public:
  // Below this many free bytes no entry is stored.
  static constexpr std::uint64_t kLeastFreeMemory = 255;

  explicit TextMemoryGuard(std::function<std::uint32_t()> free_memory);

  // Whether an entry may be stored now.
  bool RoomForAnotherEntry();
  // What storing a text of this length took.
  void NoteStored(std::size_t text_length);

 private:
  // A fresh reading is taken after this many entries, or as soon as the
  // estimate comes near the limit.
  static constexpr std::uint32_t kEntriesPerReading = 65536;
  static constexpr std::uint64_t kNearTheLimit = 1 << 20;

  std::function<std::uint32_t()> free_memory_;
  std::uint64_t free_at_reading_ = 0;
  std::uint64_t taken_since_reading_ = 0;
  std::uint32_t entries_since_reading_ = 0;
  bool has_reading_ = false;
};

}  // namespace mover
