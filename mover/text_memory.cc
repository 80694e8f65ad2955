#include "mover/text_memory.h"

#include <algorithm>
#include <utility>

namespace mover {
namespace {

// The table cell that each stored text costs besides its characters, with
// room for the table's growth.
constexpr std::size_t kStorageOverhead = 48;

}  // namespace

TextMemoryGuard::TextMemoryGuard(std::function<std::uint32_t()> free_memory)
    : free_memory_(std::move(free_memory)) {}

bool TextMemoryGuard::RoomForAnotherEntry() {
  const bool estimate_near_limit =
      taken_since_reading_ + kNearTheLimit >= free_at_reading_;
  if (!has_reading_ || entries_since_reading_ >= kEntriesPerReading ||
      estimate_near_limit) {
    free_at_reading_ = free_memory_();
    taken_since_reading_ = 0;
    entries_since_reading_ = 0;
    has_reading_ = true;
  }
  return free_at_reading_ - std::min(free_at_reading_, taken_since_reading_) >=
         kLeastFreeMemory;
}

void TextMemoryGuard::NoteStored(std::size_t text_length) {
  taken_since_reading_ += text_length + kStorageOverhead;
  ++entries_since_reading_;
}

}  // namespace mover
