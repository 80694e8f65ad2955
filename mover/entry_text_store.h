// Where the EntryTable's texts live: packed one after another in blocks of
// a huge page each, so that loading a listing of a million entries costs a
// few allocations instead of a million, and releasing it a few frees. A
// stored text stays where it is until the whole store is released. Blocks
// of one size, not growing ones, so that a listing that nearly fills the
// memory left still loads.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "console/huge_page_memory.h"

namespace mover {

class EntryTextStore {
 public:
  EntryTextStore() = default;
  EntryTextStore(const EntryTextStore&) = delete;
  EntryTextStore& operator=(const EntryTextStore&) = delete;
  ~EntryTextStore();

  // A copy of text that lives until Release. Throws std::bad_alloc when
  // memory runs short.
  std::string_view Store(std::string_view text);
  // Frees every stored text at once.
  void Release();

 private:
  struct Block {
    char* data;
    std::size_t size;
  };

  console::HugePageMemory memory_;
  std::vector<Block> blocks_;
  std::size_t used_in_last_block_ = 0;
};

}  // namespace mover
