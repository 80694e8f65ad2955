// Scratch BBS trees for the reliability runs: directories that vanish with
// the test, SFFAREA.DAT records, listings and the files they list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace reliability {

// Scratch directories and host files as every folder of tests has them.
using ScratchDir = test_support::ScratchTree;
using test_support::CopyTree;
using test_support::RemoveTree;

void MakeDirectories(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

using test_support::AreaFileBytes;
using test_support::AreaSetup;
using test_support::EntryLine;

// SFNODE.DAT in main_directory naming system_directory (a DOS path with
// its backslash), and SFSYSTEM.DAT with a greeting name in the host
// directory that path stands for.
void WriteGreetingFiles(const std::string& main_directory,
                        const std::string& system_directory,
                        const std::string& host_system_directory);

// File names and contents that differ from seed to seed.
std::string FileName(int number);
std::string FileContent(int number, std::size_t size);

}  // namespace reliability
