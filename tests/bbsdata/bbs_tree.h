// Scratch BBS trees for the tests: a fresh directory under /tmp that is the
// root of drive C:, files written and read back as bytes, and area records
// built field by field.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "dos/dos_disk.h"

namespace bbs_test {

class ScratchTree {
 public:
  ScratchTree();
  ~ScratchTree();
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path operator/(std::string_view relative) const {
    return root_ / relative;
  }

  // Writes bytes to root/relative, making the directories on the way.
  void Write(std::string_view relative, std::string_view bytes) const;
  std::string Read(std::string_view relative) const;
  void MakeDirectory(std::string_view relative) const;
  // The names in a directory below the root.
  std::set<std::string> Names(std::string_view relative) const;

  // A disk whose drive C: is this tree, with current directory cwd
  // ("BBS" is C:\BBS).
  dos::DosDisk Disk(std::string_view cwd = "") const;

 private:
  std::filesystem::path root_;
};

std::string ReadHostFile(const std::filesystem::path& path);
void WriteHostFile(const std::filesystem::path& path, std::string_view bytes);

struct AreaFields {
  std::string directory;
  std::uint8_t inactive = 0;
  std::string name = "Area";
  // Length bytes as stored; by default the lengths of the texts.
  int name_length = -1;
  int directory_length = -1;
};

// One 256-byte record of SFFAREA.DAT.
std::string AreaRecordBytes(const AreaFields& fields);

// A 256-byte record with a length-prefixed text at offset.
std::string ConfigRecordBytes(std::size_t offset, std::string_view text,
                              int length_byte = -1);

// Lines joined, each ended by CR LF.
std::string CrLfLines(std::initializer_list<std::string_view> lines);

}  // namespace bbs_test
