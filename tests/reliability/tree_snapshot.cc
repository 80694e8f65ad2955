/*
 * Records a directory tree as a map from relative path to entry state, and names what differs
 * between two such maps. Snapshot starts Visit at the root, and Visit calls itself for each
 * directory it records. Times and owners are not recorded, so touching a file makes no difference.
 */
#include "tests/reliability/tree_snapshot.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/reliability/bbs_tree.h"

namespace reliability {
namespace {

void Visit(const std::string& root, const std::string& relative,
           TreeSnapshot& snapshot) {
  const std::string host = relative.empty() ? root : root + "/" + relative;
  DIR* directory = ::opendir(host.c_str());
  // A directory that cannot be opened adds no entries below it, though its own entry was already
  // recorded by the caller's loop.
  if (directory == nullptr) return;
  // Names are gathered first so that the directory is closed before the descent; deep trees then
  // hold no chain of open descriptors.
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(directory)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(directory);
  for (const std::string& name : names) {
    const std::string key = relative.empty() ? name : relative + "/" + name;
    const std::string path = root + "/" + key;
    struct stat info {};
    // lstat describes a link itself, so a link to a directory is not entered.
    if (::lstat(path.c_str(), &info) != 0) continue;
    EntryState state;
    // Drops the file type bits: 0100644 becomes 0644.
    state.permissions = info.st_mode & 07777;
    if (S_ISREG(info.st_mode)) {
      state.kind = EntryKind::kFile;
      state.content = ReadFile(path);
    } else if (S_ISDIR(info.st_mode)) {
      state.kind = EntryKind::kDirectory;
    } else if (S_ISLNK(info.st_mode)) {
      state.kind = EntryKind::kSymlink;
      char target[4096];
      ssize_t n = ::readlink(path.c_str(), target, sizeof target);
      // readlink adds no terminating zero, so the length comes from n.
      if (n > 0) state.content.assign(target, static_cast<std::size_t>(n));
    }
    snapshot[key] = state;
    if (state.kind == EntryKind::kDirectory) Visit(root, key, snapshot);
  }
}

}  // namespace

TreeSnapshot Snapshot(const std::string& root) {
  TreeSnapshot snapshot;
  Visit(root, "", snapshot);
  return snapshot;
}

// Entries gone or changed come first in path order, then the new ones. A renamed file shows up
// twice, as gone and as new.
std::vector<std::string> Differences(const TreeSnapshot& before,
                                     const TreeSnapshot& after) {
  std::vector<std::string> differences;
  for (const auto& [name, state] : before) {
    auto it = after.find(name);
    if (it == after.end()) {
      differences.push_back(name + " gone");
    } else if (!(it->second == state)) {
      differences.push_back(name + " changed");
    }
  }
  for (const auto& [name, state] : after) {
    if (!before.contains(name)) differences.push_back(name + " new");
  }
  return differences;
}

}  // namespace reliability
