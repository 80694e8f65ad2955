#include "sorter/entry_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "bbsdata/listing.h"

namespace sorter {
namespace {

std::uint64_t LeadingBytes(std::string_view text) {
  std::array<unsigned char, 8> lead{};
  if (!text.empty())
    std::memcpy(lead.data(), text.data(), std::min(text.size(), lead.size()));
  std::uint64_t value = 0;
  for (unsigned char byte : lead) value = (value << 8) | byte;
  return value;
}

// The pivot is a copy of the middle slot's text, so it stays the same while
// the slots around it are exchanged.
class Pivot {
 public:
  explicit Pivot(const EntrySlot& middle) {
    // Entries are read as at most 255 characters, the size of the copy.
    const std::string_view text = middle.text().substr(0, text_.size());
    if (!text.empty()) std::memcpy(text_.data(), text.data(), text.size());
    slot_ = EntrySlot(std::string_view(text_.data(), text.size()));
  }
  const EntrySlot& slot() const { return slot_; }

 private:
  std::array<char, bbsdata::kMaxLineLength> text_{};
  EntrySlot slot_;
};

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
    const Pivot pivot(table[(lo + hi) / 2]);
    std::ptrdiff_t i = lo;
    std::ptrdiff_t j = hi;
    do {
      while (table[i] < pivot.slot()) ++i;
      while (pivot.slot() < table[j]) --j;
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

EntrySlot::EntrySlot(std::string_view text)
    : lead_(LeadingBytes(text)),
      text_(text.data()),
      length_(static_cast<std::uint32_t>(text.size())) {}

bool operator<(const EntrySlot& a, const EntrySlot& b) {
  if (a.lead_ != b.lead_) return a.lead_ < b.lead_;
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
