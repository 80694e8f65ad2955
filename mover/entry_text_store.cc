#include "mover/entry_text_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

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

// Each block is mapped with all its pages at once: a fresh process's first
// touch of a page is what the load of a big listing waited for most, and one
// call that takes them all costs far less than a fault for each. Ordinary
// pages, not huge ones: those made the load slower and its time erratic.
char* EntryTextStore::NewBlock(std::size_t size) {
  blocks_.reserve(blocks_.size() + 1);
  void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  blocks_.push_back({static_cast<char*>(block), size});
  return static_cast<char*>(block);
}

void EntryTextStore::Release() {
  for (const Block& block : blocks_) ::munmap(block.data, block.size);
  std::vector<Block>().swap(blocks_);
  used_in_last_block_ = 0;
}

}  // namespace mover
