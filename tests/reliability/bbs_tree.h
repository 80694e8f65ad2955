// Scratch BBS trees for the reliability runs: directories that vanish with
// the test, SFFAREA.DAT records, listings and the files they list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratch_tree.h"

namespace reliability {

// Scratch directories and host files as every folder of tests has them.
using ScratchDir = test_support::ScratchTree;
using test_support::CopyTree;
using test_support::RemoveTree;

void MakeDirectories(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

struct AreaSetup {
  std::string name;
  std::string dos_directory;  // as stored in the record: "C:\FILES\GAMES\"
  std::uint8_t inactive = 0;
};

// The bytes of an SFFAREA.DAT holding these records.
std::string AreaFileBytes(const std::vector<AreaSetup>& areas);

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
