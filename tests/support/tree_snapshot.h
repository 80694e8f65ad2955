// Every entry of a host tree with its bytes, mode and modification time, to
// show that a program changed nothing on disk.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace test_support {

struct EntryState {
  std::string bytes;  // a regular file's content; a link's target
  unsigned mode = 0;
  long long modified_ns = 0;
  bool operator==(const EntryState&) const = default;
};

// Keyed by the path below root; directories included (their times change
// when an entry is made or removed in them).
using TreeSnapshot = std::map<std::string, EntryState>;

TreeSnapshot SnapshotTree(const std::filesystem::path& root);

}  // namespace test_support
