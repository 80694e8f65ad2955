// Scratch BBS trees for the reliability runs: directories that vanish with
// the test, SFFAREA.DAT records, listings and the files they list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reliability {

// A fresh directory (mkdtemp) under parent, removed with all it holds.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& parent = "/tmp");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(std::string_view relative) const;

 private:
  std::string path_;
};

void MakeDirectories(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
void RemoveTree(const std::string& path);
// Copies a tree (regular files, directories, symbolic links) to a new place.
void CopyTree(const std::string& from, const std::string& to);

struct AreaSpec {
  std::string name;
  std::string dos_directory;  // as stored in the record: "C:\FILES\GAMES\"
  std::uint8_t inactive = 0;
};

// The bytes of an SFFAREA.DAT holding these records.
std::string AreaFileBytes(const std::vector<AreaSpec>& areas);

// SFNODE.DAT in main_directory naming system_directory (a DOS path with
// its backslash), and SFSYSTEM.DAT with a greeting name in the host
// directory that path stands for.
void WriteGreetingFiles(const std::string& main_directory,
                        const std::string& system_directory,
                        const std::string& host_system_directory);

// A listing entry for a file: its name padded to 14 characters, then the
// size field, so that the first comma is the 18th character.
std::string EntryLine(std::string_view file_name, std::string_view description);

// File names and contents that differ from seed to seed.
std::string FileName(int number);
std::string FileContent(int number, std::size_t size);

}  // namespace reliability
