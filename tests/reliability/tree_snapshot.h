// Every entry of a directory tree with its kind, permission bits and
// content, to compare a tree after a run with the tree before it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace reliability {

enum class EntryKind { kFile, kDirectory, kSymlink, kOther };

struct EntryState {
  EntryKind kind = EntryKind::kOther;
  mode_t permissions = 0;
  std::string content;  // a file's bytes, a link's target
  bool operator==(const EntryState&) const = default;
};

// Keys are paths relative to the root ("AREA1/SFFILES.BBS"); symbolic links
// are recorded, never followed.
using TreeSnapshot = std::map<std::string, EntryState>;

TreeSnapshot Snapshot(const std::string& root);

// The names of the entries that differ between two snapshots, with a word
// on how ("changed", "new", "gone").
std::vector<std::string> Differences(const TreeSnapshot& before,
                                     const TreeSnapshot& after);

}  // namespace reliability
