/*
 * Builds a scratch directory tree that plays the part of DOS drives and runs the mover in it as a
 * child process. Paths are given in DOS form and HostPath translates them through the drives_
 * table; Run hands the same table to the child in DOS_DRIVE_ variables, so test and mover work on
 * the same files. Drives, records and listings must be in place before Run, which waits for the
 * child and then reads its transcript.
 */
#include "tests/mover/bbs_tree.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "tests/support/bbs_records.h"

namespace mover_test {
namespace fs = std::filesystem;

BbsTree::BbsTree(std::string main_directory) : main_("C:\\" + main_directory) {
  // Drive C must be in the table before the first HostPath call, which throws for an unknown
  // letter.
  drives_.emplace_back('C', drive_c_.path());
  fs::create_directories(HostPath(main_ + "\\CONFIG"));
  WriteNodeFile(main_ + "\\CONFIG\\");
  WriteSystemFile("Sysop Tester");
}

// The new scratch tree belongs to this object and lives as long as it does. HostPath takes the
// first match, so adding a letter twice leaves the first root in use.
std::string BbsTree::AddDrive(char letter, const std::string& host_parent) {
  other_drives_.push_back(
      std::make_unique<test_support::ScratchTree>(host_parent));
  const std::string& host_root = other_drives_.back()->path();
  drives_.emplace_back(letter, host_root);
  return host_root;
}

std::string BbsTree::HostPath(std::string_view dos_path) const {
  const char letter = dos_path.at(0);
  for (const auto& [drive, host_root] : drives_) {
    if (drive != letter) continue;
    std::string path = host_root;
    // Dropping the two characters of "C:" keeps the backslash: C:\FILES\A becomes the host root
    // followed by /FILES/A.
    for (char c : dos_path.substr(2)) path.push_back(c == '\\' ? '/' : c);
    return path;
  }
  throw std::runtime_error("no such drive in the tree");
}

void BbsTree::WriteAreaFile(const std::vector<AreaSetup>& areas) {
  for (const AreaSetup& area : areas) {
    if (area.create_directory) fs::create_directories(HostPath(area.directory));
  }
  WriteRawAreaFile(test_support::AreaFileBytes(areas));
}

void BbsTree::WriteRawAreaFile(const std::string& bytes) {
  WriteFile(main_ + "\\SFFAREA.DAT", bytes);
}

void BbsTree::WriteNodeFile(std::string_view system_directory) {
  WriteFile(main_ + "\\SFNODE.DAT",
            test_support::NodeRecordBytes(system_directory));
}

void BbsTree::WriteSystemFile(std::string_view greeting_name) {
  WriteFile(main_ + "\\CONFIG\\SFSYSTEM.DAT",
            test_support::SystemRecordBytes(greeting_name));
}

void BbsTree::WriteFile(std::string_view dos_path,
                        std::string_view content) const {
  const fs::path path = HostPath(dos_path);
  fs::create_directories(path.parent_path());
  test_support::WriteHostFile(path, content);
}

void BbsTree::AppendFile(std::string_view dos_path,
                         std::string_view content) const {
  test_support::AppendHostFile(HostPath(dos_path), content);
}

std::string BbsTree::ReadFile(std::string_view dos_path) const {
  const std::string path = HostPath(dos_path);
  if (!fs::exists(path)) return "<missing>";
  return test_support::ReadHostFile(path);
}

bool BbsTree::Exists(std::string_view dos_path) const {
  return fs::exists(HostPath(dos_path));
}

std::vector<std::string> BbsTree::Names(std::string_view dos_directory) const {
  const std::set<std::string> names =
      test_support::HostDirectoryNames(HostPath(dos_directory));
  return {names.begin(), names.end()};
}

RunResult BbsTree::Run(std::string_view keys, const RunOptions& options) const {
  const std::string key_path = scratch_.Join("keys");
  const std::string transcript_path = scratch_.Join("transcript");
  test_support::WriteHostFile(key_path, keys);
  // A transcript from an earlier Run would otherwise pass for this one's if the child wrote none.
  std::remove(transcript_path.c_str());
  const std::string main_directory = HostPath(main_);

  const pid_t child = fork();
  if (child == 0) {
    // Clears drive variables inherited from the test's own environment, so that only the tree's
    // drives remain.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      unsetenv((std::string("DOS_DRIVE_") + letter).c_str());
    }
    for (const auto& [letter, host_root] : drives_) {
      setenv((std::string("DOS_DRIVE_") + letter).c_str(), host_root.c_str(),
             1);
    }
    // putenv keeps the pointer instead of copying, so the strings must live until the exec;
    // options does. Coming after the drives, an assignment here can also override one of them.
    for (const std::string& assignment : options.environment) {
      putenv(const_cast<char*>(assignment.c_str()));
    }
    if (options.data_limit != 0) {
      const rlimit limit{options.data_limit, options.data_limit};
      // Codes 125, 126 and 127 tell a failed limit, chdir and exec apart. _exit skips the exit
      // handlers and buffered output copied from the test process.
      if (setrlimit(RLIMIT_DATA, &limit) != 0) _exit(125);
    }
    if (chdir(main_directory.c_str()) != 0) _exit(126);
    // With a wrapper its program comes first and is the one executed; without one it is the mover.
    std::vector<char*> arguments;
    for (const std::string& argument : options.wrapper) {
      arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    for (const char* argument :
         {TRAVIK_SCRIPTED_PATH, key_path.c_str(), transcript_path.c_str()}) {
      arguments.push_back(const_cast<char*>(argument));
    }
    arguments.push_back(nullptr);
    execvp(arguments.front(), arguments.data());
    _exit(127);
  }
  RunResult result;
  int status = 0;
  // If the fork fails or a signal kills the child, exit_code keeps its initial -1.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  }
  result.transcript_read = ReadTranscript(transcript_path, &result.transcript);
  return result;
}

}  // namespace mover_test
