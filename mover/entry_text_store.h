// Where the EntryTable's texts live: packed one after another in large
// blocks, so that loading a listing of a million entries costs a few
// allocations instead of a million, and releasing it a few frees. A stored
// text stays where it is until the whole store is released.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace mover {

class EntryTextStore {
 public:
  // A copy of text that lives until Release. Throws std::bad_alloc when
  // memory runs short.
  std::string_view Store(std::string_view text);
  // Frees every stored text at once.
  void Release();

 private:
  // One huge page where the system offers them: a million texts then fill
  // a few dozen fresh pages instead of some twenty thousand.
  static constexpr std::size_t kBlockSize = std::size_t{2} << 20;

  struct Unmap {
    std::size_t size = 0;
    void operator()(char* block) const;
  };
  using Block = std::unique_ptr<char, Unmap>;

  static Block MapBlock(std::size_t size);

  std::vector<Block> blocks_;
  std::size_t used_in_last_block_ = 0;
};

}  // namespace mover
