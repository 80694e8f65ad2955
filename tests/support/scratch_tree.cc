/*
 * Makes, fills, reads and removes directory trees on the host for tests. The constructor first
 * sweeps its parent for trees of processes that have ended, then creates a directory with its own
 * process id in the name, which is what a later sweep reads. The members turn a relative path into
 * a host path with Join and mostly hand it to the free functions, which also work on paths outside
 * a tree. Disk presents the same directory as drive C:, so a test can write through the host and
 * look through DOS paths, or the reverse.
 */
#include "tests/support/scratch_tree.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace test_support {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTreePrefix = "scratch-";

// The process a tree's name says made it: "scratch-<pid>-XXXXXX".
std::optional<pid_t> MakerOf(std::string_view name) {
  if (!name.starts_with(kTreePrefix)) return std::nullopt;
  name.remove_prefix(kTreePrefix.size());
  pid_t pid = 0;
  const auto [end, error] =
      std::from_chars(name.data(), name.data() + name.size(), pid);
  // Digits must come first and a dash must follow them: "scratch-1-abcdef" gives 1, while
  // "scratch-other" and "scratch-12" give nothing and are left alone by the sweep.
  if (error != std::errc() || end == name.data() ||
      end == name.data() + name.size() || *end != '-') {
    return std::nullopt;
  }
  return pid;
}

// A test that ends its process without unwinding (a fatal I/O stop exits at
// once, a crash, a kill at a timeout) cannot remove its trees; the first
// tree a later test process makes under the same parent removes every tree
// whose maker no longer runs.
void RemoveTreesOfEndedProcesses(const std::string& parent) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  const std::lock_guard<std::mutex> lock(mutex);
  // Each parent is swept once per process; the set remembers it, and the lock covers the whole
  // sweep.
  if (!swept.insert(parent).second) return;
  std::error_code ignored;
  // A parent that cannot be opened yields no entries here, and the constructor's mkdtemp then
  // reports the trouble.
  for (const auto& entry : fs::directory_iterator(parent, ignored)) {
    const std::optional<pid_t> maker =
        MakerOf(entry.path().filename().string());
    if (!maker || *maker == ::getpid()) continue;
    // Signal 0 delivers nothing and just tests whether the process exists. A failure with EPERM
    // means it runs under another user, so ESRCH alone counts as ended.
    if (::kill(*maker, 0) == 0 || errno != ESRCH) continue;
    RemoveTree(entry.path());
  }
}

}  // namespace

ScratchTree::ScratchTree(const std::string& parent) {
  RemoveTreesOfEndedProcesses(parent);
  std::string pattern = parent + "/" + std::string(kTreePrefix) +
                        std::to_string(::getpid()) + "-XXXXXX";
  // mkdtemp replaces the six X characters inside pattern itself, so path_ can be taken from it
  // only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed under " + parent);
  }
  path_ = pattern;
}

ScratchTree::~ScratchTree() { RemoveTree(path_); }

std::string ScratchTree::Join(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

void ScratchTree::WriteFile(std::string_view relative,
                            std::string_view bytes) const {
  const fs::path path = Join(relative);
  fs::create_directories(path.parent_path());
  WriteHostFile(path, bytes);
}

void ScratchTree::AppendFile(std::string_view relative,
                             std::string_view bytes) const {
  AppendHostFile(Join(relative), bytes);
}

std::string ScratchTree::ReadFile(std::string_view relative) const {
  return ReadHostFile(Join(relative));
}

void ScratchTree::MakeDirectory(std::string_view relative) const {
  fs::create_directories(Join(relative));
}

bool ScratchTree::Exists(std::string_view relative) const {
  struct stat status;
  return ::lstat(Join(relative).c_str(), &status) == 0;
}

std::set<std::string> ScratchTree::Names(std::string_view relative) const {
  return HostDirectoryNames(Join(relative));
}

std::string ScratchTree::Listing(std::string_view relative) const {
  std::string listing;
  // The set is already sorted, so the result does not depend on the order in which the host lists
  // the directory.
  for (const std::string& name : Names(relative)) {
    if (!listing.empty()) listing += ' ';
    listing += name;
  }
  return listing;
}

dos::DosDisk ScratchTree::Disk(std::string_view cwd) const {
  std::array<std::optional<std::string>, 26> roots;
  // Index 2 is drive C:; the other 25 drives stay without a root.
  roots['C' - 'A'] = path_;
  const fs::path host_cwd = fs::path(path_) / cwd;
  return dos::DosDisk(
      dos::DriveTable(roots, host_cwd.lexically_normal().string()));
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteHostFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void AppendHostFile(const fs::path& path, std::string_view bytes) {
  // Without O_CREAT a missing file is an error rather than a new file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot append to " + path.string());
  // A single write with O_APPEND lands at the current end of the file even if another process has
  // extended it; a loop over pieces could let foreign bytes in between.
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  ::close(fd);
  if (written != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("short append to " + path.string());
}

std::set<std::string> HostDirectoryNames(const fs::path& path) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void RemoveTree(const fs::path& path) {
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(
           path, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // is_directory follows links, so the second test keeps the permissions of a link's target,
    // perhaps outside the tree, from being changed.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      // The iterator enters a directory when it is next incremented, so the rights added here come
      // in time for the descent and for the removal below.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add,
                      ignored);
    }
  }
  fs::remove_all(path, ignored);
}

void CopyTree(const fs::path& from, const fs::path& to) {
  fs::copy(from, to,
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

}  // namespace test_support
