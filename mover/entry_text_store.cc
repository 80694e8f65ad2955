#include "mover/entry_text_store.h"

#include <algorithm>
#include <cstring>

namespace mover {

EntryTextStore::~EntryTextStore() { Release(); }

std::string_view EntryTextStore::Store(std::string_view text) {
  if (text.empty()) return {};
  if (blocks_.empty() ||
      blocks_.back().size - used_in_last_block_ < text.size()) {
    const std::size_t size =
        std::max(console::HugePageMemory::kHugePage, text.size());
    blocks_.reserve(blocks_.size() + 1);
    blocks_.push_back({static_cast<char*>(memory_.allocate(size, 1)), size});
    used_in_last_block_ = 0;
  }
  char* place = blocks_.back().data + used_in_last_block_;
  std::memcpy(place, text.data(), text.size());
  used_in_last_block_ += text.size();
  return {place, text.size()};
}

void EntryTextStore::Release() {
  for (const Block& block : blocks_)
    memory_.deallocate(block.data, block.size, 1);
  std::vector<Block>().swap(blocks_);
  used_in_last_block_ = 0;
}

}  // namespace mover
