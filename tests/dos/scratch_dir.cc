/*
 * Gives a test a uniquely named directory that lives exactly as long as the object, with file
 * helpers that resolve relative paths through Join.
 */
#include "tests/dos/scratch_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace dos_test {

ScratchDir::ScratchDir(const std::string& parent) {
  std::string pattern = parent + "/dos-test-XXXXXX";
  // Replaces the six X's in the string's own buffer, so pattern holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed under " + parent);
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The overload with an error code does not throw for file system errors, which a destructor must
  // not let out.
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::MakeDirectory(const std::string& relative) const {
  std::filesystem::create_directories(Join(relative));
}

void ScratchDir::WriteFile(const std::string& relative,
                           const std::string& content) const {
  std::ofstream out(Join(relative), std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + Join(relative));
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ScratchDir::ReadFile(const std::string& relative) const {
  std::ifstream in(Join(relative), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool ScratchDir::Exists(const std::string& relative) const {
  struct stat status;
  // lstat does not follow links, so a dangling link counts as existing.
  return ::lstat(Join(relative).c_str(), &status) == 0;
}

std::string ScratchDir::Listing(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(Join(relative))) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator's order is unspecified; sorting makes listings comparable.
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names)
    listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

}  // namespace dos_test
