// Sorting one area's listing: header lines first, entries in ascending
// order, through the scratch file sffiles.tmp in the area's directory.
#pragma once

#include <memory_resource>
#include <string_view>

#include "dos/dos_disk.h"

namespace sorter {

enum class ListingOutcome {
  kSorted,
  kUnchanged,    // three entries or fewer, or sorted already: the listing
                 // stays as it was, untouched
  kNotFound,     // the listing or its path is not there; nothing was made
  kOutOfMemory,  // the listing did not fit; it stays exactly as it was
  // Another writer (a BBS node) changed the listing during every try: it
  // stays as that writer left it, unsorted.
  kKeptChanging,
};

// A listing that changes while it is sorted is sorted again from the start
// this many times in all before it is left as it is.
inline constexpr int kSortTries = 3;

// area_path ends in a backslash. Everything the listing needs in memory is
// taken from an arena of its own over upstream and given back on return, so
// every listing can use all the memory there is. A failed file operation is
// a fatal I/O stop. The new listing replaces the old one only when nobody
// changed the old one since it was read, so no line a node appends is lost.
ListingOutcome SortListing(
    dos::DosDisk& disk, std::string_view area_path,
    std::pmr::memory_resource* upstream = std::pmr::new_delete_resource());

}  // namespace sorter
