#include "mover/entry_text_store.h"

#include <algorithm>
#include <cstring>

namespace mover {

std::string_view EntryTextStore::Store(std::string_view text) {
  if (text.empty()) return {};
  if (kBlockSize - used_in_last_block_ < text.size()) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(
        std::max(kBlockSize, text.size())));
    used_in_last_block_ = 0;
  }
  char* place = blocks_.back().get() + used_in_last_block_;
  std::memcpy(place, text.data(), text.size());
  used_in_last_block_ += text.size();
  return {place, text.size()};
}

void EntryTextStore::Release() {
  std::vector<std::unique_ptr<char[]>>().swap(blocks_);
  used_in_last_block_ = kBlockSize;
}

}  // namespace mover
