// A scratch BBS for the mover's end-to-end tests: a drive C: with the main
// directory (SFNODE.DAT, SFSYSTEM.DAT, SFFAREA.DAT) and area directories,
// optionally a drive E: on another file system, and a way to run the
// scripted mover in it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/mover/transcript.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace mover_test {

using test_support::AreaSetup;

struct RunOptions {
  std::vector<std::string> environment;  // NAME=VALUE
  std::uint64_t data_limit = 0;          // RLIMIT_DATA in bytes; 0: none
  // A program that starts the mover (strace) and its arguments; the
  // mover's path and arguments follow them.
  std::vector<std::string> wrapper = {};
};

struct RunResult {
  int exit_code = -1;
  Transcript transcript;
  bool transcript_read = false;
};

class BbsTree {
 public:
  // Drive C: under /tmp, the main directory C:\<main_directory> (with its
  // SFNODE.DAT, and SFSYSTEM.DAT in its CONFIG folder).
  explicit BbsTree(std::string main_directory = "SF");

  // Drive E: rooted in a scratch directory under the given host directory
  // (/dev/shm lies on another file system than /tmp).
  std::string AddDrive(char letter, const std::string& host_parent);

  // Host path of a DOS path on one of the tree's drives ("C:\FILES\A\X").
  std::string HostPath(std::string_view dos_path) const;

  // Writes SFFAREA.DAT and creates each area's directory.
  void WriteAreaFile(const std::vector<AreaSetup>& areas);
  void WriteRawAreaFile(const std::string& bytes);
  void WriteNodeFile(std::string_view system_directory);
  void WriteSystemFile(std::string_view greeting_name);

  void WriteFile(std::string_view dos_path, std::string_view content) const;
  // Adds content at the end of an existing file in one write, as a BBS node
  // appends to a listing.
  void AppendFile(std::string_view dos_path, std::string_view content) const;
  // The bytes of a file, or "<missing>".
  std::string ReadFile(std::string_view dos_path) const;
  bool Exists(std::string_view dos_path) const;
  // Names in a host directory, sorted (to find scratch files left behind).
  std::vector<std::string> Names(std::string_view dos_directory) const;

  // Runs the scripted mover in the main directory with these keys.
  RunResult Run(std::string_view keys, const RunOptions& options = {}) const;

  const std::string& root() const { return drive_c_.path(); }

 private:
  test_support::ScratchTree drive_c_;
  // Keys and transcripts, outside every drive.
  test_support::ScratchTree scratch_;
  std::vector<std::unique_ptr<test_support::ScratchTree>> other_drives_;
  std::string main_;  // DOS path of the main directory
  std::vector<std::pair<char, std::string>> drives_;  // letter, host root
};

}  // namespace mover_test
