/*
 * Walks a host directory tree and records what lstat and the content of each entry say in a map,
 * so that two snapshots can be compared with ==.
 */
#include "tests/support/tree_snapshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/scratch_tree.h"

namespace test_support {
namespace {

EntryState StateOf(const std::filesystem::path& path) {
  struct stat status;
  // lstat describes a link itself, so a dangling link is recorded instead of failing.
  if (::lstat(path.c_str(), &status) != 0) {
    throw std::runtime_error("lstat " + path.string());
  }
  EntryState state;
  state.mode = status.st_mode;
  state.modified_ns =
      static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL +
      status.st_mtim.tv_nsec;
  if (S_ISREG(status.st_mode)) state.bytes = ReadHostFile(path);
  if (S_ISLNK(status.st_mode)) {
    state.bytes = std::filesystem::read_symlink(path).string();
  }
  return state;
}

}  // namespace

TreeSnapshot SnapshotTree(const std::filesystem::path& root) {
  TreeSnapshot snapshot;
  // The iterator yields only what lies below root, so root is added here.
  snapshot["."] = StateOf(root);
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(root)) {
    snapshot[std::filesystem::relative(entry.path(), root).string()] =
        StateOf(entry.path());
  }
  return snapshot;
}

}  // namespace test_support
