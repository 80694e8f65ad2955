#include "tests/mover/bbs_tree.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mover_test {
namespace fs = std::filesystem;
namespace {

std::string MakeScratchDirectory(const std::string& parent) {
  std::string pattern = parent + "/travik-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed under " + parent);
  }
  return pattern;
}

void PutCounted(std::string& record, std::size_t offset,
                std::string_view text) {
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}

}  // namespace

std::string AreaRecordBytes(const AreaSetup& area) {
  std::string record(256, '\0');
  PutCounted(record, 2, area.name);
  PutCounted(record, 43, area.dos_directory);
  record[167] = static_cast<char>(area.inactive);
  return record;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string EntryLine(std::string_view file_name, std::string_view rest) {
  std::string line(file_name);
  line.resize(17, ' ');
  return line + "," + std::string(rest);
}

BbsTree::BbsTree(std::string main_directory)
    : root_(MakeScratchDirectory("/tmp")),
      scratch_(MakeScratchDirectory("/tmp")),
      main_("C:\\" + main_directory) {
  drives_.emplace_back('C', root_);
  fs::create_directories(HostPath(main_ + "\\CONFIG"));
  WriteNodeFile(main_ + "\\CONFIG\\");
  WriteSystemFile("Sysop Tester");
}

BbsTree::~BbsTree() {
  std::error_code ignored;
  for (const auto& [letter, host_root] : drives_) {
    fs::remove_all(host_root, ignored);
  }
  fs::remove_all(scratch_, ignored);
}

std::string BbsTree::AddDrive(char letter, const std::string& host_parent) {
  std::string host_root = MakeScratchDirectory(host_parent);
  drives_.emplace_back(letter, host_root);
  return host_root;
}

std::string BbsTree::HostPath(std::string_view dos_path) const {
  const char letter = dos_path.at(0);
  for (const auto& [drive, host_root] : drives_) {
    if (drive != letter) continue;
    std::string path = host_root;
    for (char c : dos_path.substr(2)) path.push_back(c == '\\' ? '/' : c);
    return path;
  }
  throw std::runtime_error("no such drive in the tree");
}

void BbsTree::WriteAreaFile(const std::vector<AreaSetup>& areas) {
  std::string bytes;
  for (const AreaSetup& area : areas) {
    bytes += AreaRecordBytes(area);
    if (area.create_directory) {
      fs::create_directories(HostPath(area.dos_directory));
    }
  }
  WriteRawAreaFile(bytes);
}

void BbsTree::WriteRawAreaFile(const std::string& bytes) {
  WriteFile(main_ + "\\SFFAREA.DAT", bytes);
}

void BbsTree::WriteNodeFile(std::string_view system_directory) {
  std::string record(256, '\0');
  PutCounted(record, 18, system_directory);
  WriteFile(main_ + "\\SFNODE.DAT", record);
}

void BbsTree::WriteSystemFile(std::string_view greeting_name) {
  std::string record(256, '\0');
  PutCounted(record, 92, greeting_name);
  WriteFile(main_ + "\\CONFIG\\SFSYSTEM.DAT", record);
}

void BbsTree::WriteFile(std::string_view dos_path,
                        std::string_view content) const {
  const std::string path = HostPath(dos_path);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string BbsTree::ReadFile(std::string_view dos_path) const {
  std::ifstream file(HostPath(dos_path), std::ios::binary);
  if (!file) return "<missing>";
  return std::string((std::istreambuf_iterator<char>(file)),
                     std::istreambuf_iterator<char>());
}

bool BbsTree::Exists(std::string_view dos_path) const {
  return fs::exists(HostPath(dos_path));
}

std::vector<std::string> BbsTree::Names(std::string_view dos_directory) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(HostPath(dos_directory))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

RunResult BbsTree::Run(std::string_view keys, const RunOptions& options) const {
  const std::string key_path = scratch_ + "/keys";
  const std::string transcript_path = scratch_ + "/transcript";
  {
    std::ofstream key_file(key_path, std::ios::binary | std::ios::trunc);
    key_file.write(keys.data(), static_cast<std::streamsize>(keys.size()));
  }
  std::remove(transcript_path.c_str());
  const std::string main_directory = HostPath(main_);

  const pid_t child = fork();
  if (child == 0) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      unsetenv((std::string("DOS_DRIVE_") + letter).c_str());
    }
    for (const auto& [letter, host_root] : drives_) {
      setenv((std::string("DOS_DRIVE_") + letter).c_str(), host_root.c_str(),
             1);
    }
    for (const std::string& assignment : options.environment) {
      putenv(const_cast<char*>(assignment.c_str()));
    }
    if (options.data_limit != 0) {
      const rlimit limit{options.data_limit, options.data_limit};
      if (setrlimit(RLIMIT_DATA, &limit) != 0) _exit(125);
    }
    if (chdir(main_directory.c_str()) != 0) _exit(126);
    execl(TRAVIK_SCRIPTED_PATH, TRAVIK_SCRIPTED_PATH, key_path.c_str(),
          transcript_path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  RunResult result;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  }
  result.transcript_read = ReadTranscript(transcript_path, &result.transcript);
  return result;
}

}  // namespace mover_test
