// The memory under a listing's arena. The sorted listing is written by
// visiting the entry texts all over the arena, so its big blocks are asked
// for in huge pages where the system offers them: far fewer address
// translations to miss.
#pragma once

#include <cstddef>
#include <memory_resource>

namespace sorter {

class ListingMemory : public std::pmr::memory_resource {
 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* block, std::size_t bytes,
                     std::size_t alignment) override;
  bool do_is_equal(const memory_resource& other) const noexcept override;
};

}  // namespace sorter
