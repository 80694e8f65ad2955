#include "console/memory/huge_page_memory.h"

#include <sys/mman.h>

#include <new>

namespace console {
namespace {

constexpr std::size_t kHugePage = HugePageMemory::kHugePage;

// Blocks smaller than a huge page come from the ordinary heap.
bool Mapped(std::size_t bytes, std::size_t alignment) {
  return bytes >= kHugePage && alignment <= kHugePage;
}

std::size_t MappedSize(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* HugePageMemory::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (!Mapped(bytes, alignment))
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
  void* block = ::mmap(nullptr, MappedSize(bytes), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  // Advice only: without huge pages the block works all the same.
  ::madvise(block, MappedSize(bytes), MADV_HUGEPAGE);
  return block;
}

void HugePageMemory::do_deallocate(void* block, std::size_t bytes,
                                   std::size_t alignment) {
  if (!Mapped(bytes, alignment)) {
    std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
    return;
  }
  ::munmap(block, MappedSize(bytes));
}

bool HugePageMemory::do_is_equal(const memory_resource& other) const noexcept {
  return this == &other;
}

}  // namespace console
