#include "tests/reliability/bbs_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace reliability {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& parent) {
  std::string pattern = parent + "/reliability-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed under " + parent);
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

std::string ScratchDir::Join(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

void MakeDirectories(const std::string& path) { fs::create_directories(path); }

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  // Directories a test made unreadable must become removable again.
  for (auto it = fs::recursive_directory_iterator(
           path, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all,
                      fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path, ignored);
}

void CopyTree(const std::string& from, const std::string& to) {
  fs::copy(from, to,
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

std::string AreaFileBytes(const std::vector<AreaSpec>& areas) {
  std::string bytes;
  for (const AreaSpec& area : areas) {
    std::string record(256, '\0');
    record[2] = static_cast<char>(area.name.size());
    record.replace(3, area.name.size(), area.name);
    record[43] = static_cast<char>(area.dos_directory.size());
    record.replace(44, area.dos_directory.size(), area.dos_directory);
    record[167] = static_cast<char>(area.inactive);
    bytes += record;
  }
  return bytes;
}

void WriteGreetingFiles(const std::string& main_directory,
                        const std::string& system_directory,
                        const std::string& host_system_directory) {
  MakeDirectories(main_directory);
  std::string node(256, '\0');
  node[18] = static_cast<char>(system_directory.size());
  node.replace(19, system_directory.size(), system_directory);
  WriteFile(main_directory + "/SFNODE.DAT", node);
  std::string system(256, '\0');
  const std::string name = "Sysop";
  system[92] = static_cast<char>(name.size());
  system.replace(93, name.size(), name);
  MakeDirectories(host_system_directory);
  WriteFile(host_system_directory + "/SFSYSTEM.DAT", system);
}

std::string EntryLine(std::string_view file_name,
                      std::string_view description) {
  std::string line(file_name);
  line.resize(14, ' ');
  line += "999, ";
  line += description;
  return line;
}

std::string FileName(int number) {
  static constexpr const char* kStems[] = {"PKZ", "GAME", "util", "Doc",
                                           "ansi", "QWK",  "mod",  "TXT"};
  char name[16];
  std::snprintf(name, sizeof name, "%s%04d.ZIP", kStems[number % 8],
                (number * 7919) % 10000);
  return name;
}

std::string FileContent(int number, std::size_t size) {
  std::string content(size, '\0');
  std::uint64_t state = 0x9E3779B97F4A7C15u ^ static_cast<std::uint64_t>(number);
  for (std::size_t at = 0; at < size; at += sizeof state) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    std::memcpy(content.data() + at, &state, std::min(sizeof state, size - at));
  }
  return content;
}

}  // namespace reliability
