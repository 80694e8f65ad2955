#include "mover/entry_text_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace mover {

void EntryTextStore::Unmap::operator()(char* block) const {
  ::munmap(block, size);
}

EntryTextStore::Block EntryTextStore::MapBlock(std::size_t size) {
  void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  // Advice only: without huge pages the block works all the same.
  ::madvise(block, size, MADV_HUGEPAGE);
  return Block(static_cast<char*>(block), Unmap{size});
}

std::string_view EntryTextStore::Store(std::string_view text) {
  if (text.empty()) return {};
  if (blocks_.empty() ||
      blocks_.back().get_deleter().size - used_in_last_block_ < text.size()) {
    blocks_.push_back(MapBlock(std::max(kBlockSize, text.size())));
    used_in_last_block_ = 0;
  }
  char* place = blocks_.back().get() + used_in_last_block_;
  std::memcpy(place, text.data(), text.size());
  used_in_last_block_ += text.size();
  return {place, text.size()};
}

void EntryTextStore::Release() {
  std::vector<Block>().swap(blocks_);
  used_in_last_block_ = 0;
}

}  // namespace mover
