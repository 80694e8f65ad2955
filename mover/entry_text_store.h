// Where the EntryTable's texts live: the loaded listing's bytes, read whole
// into one block, which the entries refer to where they stand; the texts
// stored later are packed one after another in blocks of 2 MB each. A text
// stays where it is until the whole store is released, which is a few frees
// however many entries there are.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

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
  // A block of size bytes for a listing to be read into; its texts are then
  // referred to in place. Throws std::bad_alloc when memory runs short.
  std::span<char> HoldBytes(std::size_t size);
  // Frees every stored text at once.
  void Release();

 private:
  struct Block {
    char* data;
    std::size_t size;
  };

  static constexpr std::size_t kBlockSize = 2 * 1024 * 1024;

  char* NewBlock(std::size_t size);

  std::vector<Block> blocks_;
  std::size_t used_in_last_block_ = 0;
};

}  // namespace mover
