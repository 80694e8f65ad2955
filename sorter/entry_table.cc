#include "sorter/entry_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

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

// Groups smaller than this are left to the quicksort: counting 256 digits
// costs more than it saves on them.
constexpr std::size_t kFewestSpreadByDigit = 64;
constexpr int kLeadingBytes = 8;

// A few slots are put in order by moving each down to its place: fewer
// steps than partitioning them.
constexpr std::size_t kFewestPartitioned = 16;

void InsertionSortPart(std::span<EntrySlot> part) {
  for (std::size_t k = 1; k < part.size(); ++k) {
    for (std::size_t j = k; j > 0 && part[j] < part[j - 1]; --j)
      SwapEntryPointers(part[j], part[j - 1]);
  }
}

void QuickSortPart(std::span<EntrySlot> part) {
  if (part.size() < kFewestPartitioned) {
    InsertionSortPart(part);
    return;
  }
  const int depth_limit = 2 * static_cast<int>(std::bit_width(part.size()));
  SortPart(part, 0, static_cast<std::ptrdiff_t>(part.size()) - 1, depth_limit);
}

using DigitCounts = std::array<std::size_t, 256>;

// Moves each slot into the group of its digit, in place: every exchange
// puts at least one slot where it belongs.
void SpreadByDigit(std::span<EntrySlot> part, int position,
                   const DigitCounts& counts, DigitCounts& group_ends) {
  DigitCounts next{};
  std::size_t start = 0;
  for (std::size_t digit = 0; digit < counts.size(); ++digit) {
    next[digit] = start;
    start += counts[digit];
    group_ends[digit] = start;
  }
  for (std::size_t digit = 0; digit < counts.size(); ++digit) {
    while (next[digit] < group_ends[digit]) {
      const unsigned found = part[next[digit]].LeadingByte(position);
      if (found == digit) {
        ++next[digit];
      } else {
        SwapEntryPointers(part[next[digit]], part[next[found]++]);
      }
    }
  }
}

// Sorts by the leading byte at position, then each group by the next one;
// after the eighth byte, or in a small group, the quicksort finishes. The
// depth of calls is at most eight.
void SortByLeadingBytes(std::span<EntrySlot> part, int position) {
  for (; position < kLeadingBytes && part.size() >= kFewestSpreadByDigit;
       ++position) {
    DigitCounts counts{};
    for (const EntrySlot& slot : part) ++counts[slot.LeadingByte(position)];
    // Slots that all share this byte, as in a listing of one entry many
    // times over, need no moving: on to the next byte.
    if (std::ranges::find(counts, part.size()) != counts.end()) continue;
    DigitCounts group_ends{};
    SpreadByDigit(part, position, counts, group_ends);
    std::size_t start = 0;
    for (const std::size_t end : group_ends) {
      SortByLeadingBytes(part.subspan(start, end - start), position + 1);
      start = end;
    }
    return;
  }
  QuickSortPart(part);
}

}  // namespace

EntrySlot::EntrySlot(std::string_view text)
    : lead_(LeadingBytes(text)),
      text_(text.data()),
      size_(static_cast<std::uint32_t>(text.size())) {}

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

namespace {

// Sorts a part with no regard to any order it already has, except that
// one in descending order is turned round in one pass.
void SortUnordered(std::span<EntrySlot> part) {
  if (std::is_sorted(part.rbegin(), part.rend())) {
    std::reverse(part.begin(), part.end());
    return;
  }
  SortByLeadingBytes(part, 0);
}

// Merges the sorted tail into the sorted front, from the back: the tail is
// the smaller, and only it is copied aside.
void MergeTail(std::span<EntrySlot> part, std::size_t tail_start) {
  const std::vector<EntrySlot> tail(part.begin() + tail_start, part.end());
  std::size_t front = tail_start;
  std::size_t rest = tail.size();
  std::size_t place = part.size();
  while (rest > 0) {
    if (front > 0 && tail[rest - 1] < part[front - 1]) {
      part[--place] = part[--front];
    } else {
      part[--place] = tail[--rest];
    }
  }
}

}  // namespace

void SortEntryTable(std::span<EntrySlot> table, std::size_t lo,
                    std::size_t hi) {
  if (lo >= hi || hi >= table.size()) return;
  const std::span<EntrySlot> part = table.subspan(lo, hi - lo + 1);
  // A listing sorted before, or of one entry many times over, is only read.
  // One that is mostly in order (a sorted listing with uploads appended, or
  // ascending then descending) keeps its ordered front: only the rest is
  // sorted and merged in. Entries that compare equal are the same text, so
  // their order among themselves cannot show.
  const auto front_end = std::is_sorted_until(part.begin(), part.end());
  const auto front = static_cast<std::size_t>(front_end - part.begin());
  if (front == part.size()) return;
  if (front < part.size() / 2) {
    SortUnordered(part);
    return;
  }
  SortUnordered(part.subspan(front));
  MergeTail(part, front);
}

}  // namespace sorter
