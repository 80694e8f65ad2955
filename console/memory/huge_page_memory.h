// Memory for a program's large tables of texts. Big blocks are asked for in
// huge pages where the system offers them: a million texts then sit in a few
// dozen pages instead of some twenty thousand, and visiting them all misses
// far fewer address translations. Smaller blocks come from the ordinary heap.
#pragma once

#include <cstddef>
#include <memory_resource>

namespace console {

class HugePageMemory : public std::pmr::memory_resource {
 public:
  static constexpr std::size_t kHugePage = 2 * 1024 * 1024;

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* block, std::size_t bytes,
                     std::size_t alignment) override;
  bool do_is_equal(const memory_resource& other) const noexcept override;
};

}  // namespace console
