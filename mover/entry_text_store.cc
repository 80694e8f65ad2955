#include "mover/entry_text_store.h"

#include <algorithm>
#include <cstring>

namespace mover {

EntryTextStore::~EntryTextStore() { Release(); }

std::string_view EntryTextStore::Store(std::string_view text) {
  if (text.empty()) return {};
  if (blocks_.empty() ||
      blocks_.back().size - used_in_last_block_ < text.size()) {
    NewBlock(std::max(kBlockSize, text.size()));
    used_in_last_block_ = 0;
  }
  char* place = blocks_.back().data + used_in_last_block_;
  std::memcpy(place, text.data(), text.size());
  used_in_last_block_ += text.size();
  return {place, text.size()};
}

std::span<char> EntryTextStore::HoldBytes(std::size_t size) {
  char* block = NewBlock(size);
  // Later texts do not go into a listing's block.
  used_in_last_block_ = size;
  return {block, size};
}

// Plain heap blocks: the listing's pages are first touched by the read that
// fills them, and huge pages made that slower, not faster (the kernel
// clears 2 MB at a time, and the start of a fresh process waited for it).
char* EntryTextStore::NewBlock(std::size_t size) {
  blocks_.reserve(blocks_.size() + 1);
  char* block = new char[size];
  blocks_.push_back({block, size});
  return block;
}

void EntryTextStore::Release() {
  for (const Block& block : blocks_) delete[] block.data;
  std::vector<Block>().swap(blocks_);
  used_in_last_block_ = 0;
}

}  // namespace mover
