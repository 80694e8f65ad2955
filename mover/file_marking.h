// The file list: the source listing's entries shown for marking, and the
// marks turned into the MoveBatch.
#pragma once

#include <cstdint>
#include <string>

#include "console/lists/list_window.h"
#include "mover/mover_state.h"

namespace mover {

// Loads the listing first when LoadListing is set, runs the file list, and
// leaves the found marked entries in the MoveBatch (empty when the list was
// left with Escape or nothing was marked).
void SelectSourceFiles(MoverState& state);

// Takes the marked entries in listing order: a found file's entry enters the
// MoveBatch and reads " Moved"; a missing file's entry may be uncataloged.
// At most 50 entries enter the batch; the marks past them are left alone.
void ProcessMarkedEntries(MoverState& state, const console::ListWindow& list);

// The list's item text: the entry, behind the byte that switches a drawn row
// to the entry colour.
std::string EntryItemText(const MoverState& state, std::uint32_t item,
                          console::ItemPurpose purpose);
// The first byte of the entry's text, as the first-character search reads
// it: the same byte EntryItemText's search text begins with, without a copy
// of the entry.
int EntryFirstByte(const MoverState& state, std::uint32_t item);

}  // namespace mover
