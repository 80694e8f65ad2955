// Scratch trees for the tests: a fresh directory (mkdtemp) that vanishes
// with everything in it when the test ends, or, when its process ended
// without unwinding, when the next test process makes a tree; and host files
// written and read back as bytes.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "dos/dos_disk.h"

namespace test_support {

class ScratchTree {
 public:
  // A new directory under parent: /dev/shm lies on another file system
  // than /tmp.
  explicit ScratchTree(const std::string& parent = "/tmp");
  ~ScratchTree();
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(std::string_view relative) const;

  // Writes bytes to path/relative, making the directories on the way.
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  // Adds bytes at the end of an existing file in one write (O_APPEND), as a
  // BBS node appends a line to a listing.
  void AppendFile(std::string_view relative, std::string_view bytes) const;
  std::string ReadFile(std::string_view relative) const;
  void MakeDirectory(std::string_view relative) const;
  // True for any entry, a dangling symbolic link included.
  bool Exists(std::string_view relative) const;
  // The names in a directory of the tree.
  std::set<std::string> Names(std::string_view relative = ".") const;
  // Those names in order, separated by blanks: one string to compare.
  std::string Listing(std::string_view relative = ".") const;

  // A disk whose drive C: is this tree, with current directory cwd
  // ("BBS" is C:\BBS).
  dos::DosDisk Disk(std::string_view cwd = "") const;

 private:
  std::string path_;
};

// Whole host files as bytes; a file that cannot be read or written throws.
std::string ReadHostFile(const std::filesystem::path& path);
void WriteHostFile(const std::filesystem::path& path, std::string_view bytes);
// Adds bytes at the end of an existing file in one write (O_APPEND).
void AppendHostFile(const std::filesystem::path& path, std::string_view bytes);
std::set<std::string> HostDirectoryNames(const std::filesystem::path& path);
// Removes a tree, directories a test made unreadable or unwritable included;
// a tree that is not there is no fault.
void RemoveTree(const std::filesystem::path& path);
// Copies a tree (regular files, directories, symbolic links as links) to a
// place that does not exist yet or is an empty directory.
void CopyTree(const std::filesystem::path& from,
              const std::filesystem::path& to);

}  // namespace test_support
