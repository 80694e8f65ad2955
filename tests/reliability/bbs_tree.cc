/*
 * Writes the host directories and files of a scratch tree, and makes up file names and contents by
 * arithmetic alone, so the same number and size give the same name and bytes in every run.
 */
#include "tests/reliability/bbs_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tests/support/bbs_records.h"

namespace reliability {

namespace fs = std::filesystem;

void MakeDirectories(const std::string& path) { fs::create_directories(path); }

void WriteFile(const std::string& path, std::string_view bytes) {
  test_support::WriteHostFile(path, bytes);
}

std::string ReadFile(const std::string& path) {
  return test_support::ReadHostFile(path);
}

void WriteGreetingFiles(const std::string& main_directory,
                        const std::string& system_directory,
                        const std::string& host_system_directory) {
  MakeDirectories(main_directory);
  WriteFile(main_directory + "/SFNODE.DAT",
            test_support::NodeRecordBytes(system_directory));
  MakeDirectories(host_system_directory);
  WriteFile(host_system_directory + "/SFSYSTEM.DAT",
            test_support::SystemRecordBytes("Sysop"));
}

std::string FileName(int number) {
  static constexpr const char* kStems[] = {"PKZ",  "GAME", "util", "Doc",
                                           "ansi", "QWK",  "mod",  "TXT"};
  char name[16];
  // 7919 shares no factor with 10000, so the numbers 0 to 9999 get distinct digits: 3 gives 23757,
  // hence Doc3757.ZIP. The number must not be negative, as its remainder also picks the stem.
  std::snprintf(name, sizeof name, "%s%04d.ZIP", kStems[number % 8],
                (number * 7919) % 10000);
  return name;
}

std::string FileContent(int number, std::size_t size) {
  std::string content(size, '\0');
  std::uint64_t state =
      0x9E3779B97F4A7C15u ^ static_cast<std::uint64_t>(number);
  for (std::size_t at = 0; at < size; at += sizeof state) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The last piece may be shorter than the state: a size of 20 copies 8, 8 and 4 bytes.
    std::memcpy(content.data() + at, &state, std::min(sizeof state, size - at));
  }
  return content;
}

}  // namespace reliability
