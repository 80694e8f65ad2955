#include "sorter/entry_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "bbsdata/listing.h"

namespace sorter {
namespace {

// The first eight bytes as one big-endian number, a shorter text padded with
// zero bytes; leads that tie are settled by the texts themselves.
std::uint64_t LeadingBytes(std::string_view text) {
  std::uint64_t value = 0;
  if (!text.empty())
    std::memcpy(&value, text.data(), std::min(text.size(), sizeof value));
  if constexpr (std::endian::native == std::endian::little)
    value = __builtin_bswap64(value);
  return value;
}

void SiftDown(std::span<EntrySlot> heap, std::size_t root) {
  const std::size_t size = heap.size();
  for (;;) {
    std::size_t largest = root;
    const std::size_t left = 2 * root + 1;
    const std::size_t right = left + 1;
    if (left < size && heap[largest] < heap[left]) largest = left;
    if (right < size && heap[largest] < heap[right]) largest = right;
    if (largest == root) return;
    SwapEntryPointers(heap[root], heap[largest]);
    root = largest;
  }
}

// The bound on the quicksort's worst case: any part still unsorted past the
// depth limit is finished in n log n steps.
void HeapSortPart(std::span<EntrySlot> part) {
  for (std::size_t root = part.size() / 2; root-- > 0;) SiftDown(part, root);
  for (std::size_t end = part.size(); end-- > 1;) {
    SwapEntryPointers(part[0], part[end]);
    SiftDown(part.first(end), 0);
  }
}

// Partitions around the middle slot with two scans that meet, recurses into
// the smaller part and loops over the larger one, so the depth of calls
// stays below log2 of the slot count.
void SortPart(std::span<EntrySlot> table, std::ptrdiff_t lo, std::ptrdiff_t hi,
              int depth_left) {
  while (lo < hi) {
    if (depth_left-- == 0) {
      HeapSortPart(table.subspan(lo, hi - lo + 1));
      return;
    }
    // A copy of the middle slot: the texts never move, so the pivot stays
    // the same while the slots around it are exchanged.
    const EntrySlot pivot = table[(lo + hi) / 2];
    std::ptrdiff_t i = lo;
    std::ptrdiff_t j = hi;
    do {
      while (table[i] < pivot) ++i;
      while (pivot < table[j]) --j;
      if (i <= j) {
        SwapEntryPointers(table[i], table[j]);
        ++i;
        --j;
      }
    } while (i <= j);

    if (j - lo < hi - i) {
      if (lo < j) SortPart(table, lo, j, depth_left);
      lo = i;
    } else {
      if (i < hi) SortPart(table, i, hi, depth_left);
      hi = j;
    }
  }
}

}  // namespace

EntrySlot::EntrySlot(const unsigned char* block) : block_(block) {
  lead_ = LeadingBytes(text());
}

std::string_view EntrySlot::text() const {
  if (block_ == nullptr) return {};
  return {reinterpret_cast<const char*>(block_ + 1), block_[0]};
}

EntrySlot StoreEntry(std::string_view text, std::pmr::memory_resource& arena) {
  text = text.substr(0, bbsdata::kMaxLineLength);
  auto* block = static_cast<unsigned char*>(arena.allocate(text.size() + 1, 1));
  block[0] = static_cast<unsigned char>(text.size());
  if (!text.empty()) std::memcpy(block + 1, text.data(), text.size());
  return EntrySlot(block);
}

// Reached when the leading bytes agree; a slot and the pivot copied from it
// share their text, which the inline part has already told apart.
bool EntrySlot::TextLess(const EntrySlot& a, const EntrySlot& b) {
  return EntryTextLess(a.text(), b.text());
}

bool EntryTextLess(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (common != 0) {
    const int order = std::memcmp(a.data(), b.data(), common);
    if (order != 0) return order < 0;
  }
  return a.size() < b.size();
}

void SwapEntryPointers(EntrySlot& a, EntrySlot& b) { std::swap(a, b); }

void SortEntryTable(std::span<EntrySlot> table, std::size_t lo,
                    std::size_t hi) {
  if (lo >= hi || hi >= table.size()) return;
  const int depth_limit = 2 * static_cast<int>(std::bit_width(hi - lo + 1));
  SortPart(table, static_cast<std::ptrdiff_t>(lo),
           static_cast<std::ptrdiff_t>(hi), depth_limit);
}

}  // namespace sorter
