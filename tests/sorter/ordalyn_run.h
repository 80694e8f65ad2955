// Runs the built ordalyn binary as the sysop does: started in the BBS main
// directory of a scratch tree, drive C: mapped to the tree.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ordalyn_test {

struct RunResult {
  int exit_code = -1;  // -1 when the program did not exit by itself
  std::string output;  // all it wrote on standard output
};

// watch sees the output as it grows and may signal the child (its pid).
using OutputWatch = std::function<void(const std::string& output, pid_t pid)>;

// Runs ordalyn with cwd as current directory and DOS_DRIVE_C=drive_c, its
// standard output a pipe (no terminal); address_space_bytes, when not 0,
// limits the memory it can obtain. wrapper, when not empty, is a command
// that starts ordalyn (strace and its options, ending in "--").
RunResult RunOrdalyn(const std::filesystem::path& cwd,
                     const std::filesystem::path& drive_c,
                     const OutputWatch& watch = nullptr,
                     std::size_t address_space_bytes = 0,
                     const std::vector<std::string>& wrapper = {});

// A wrapper for RunOrdalyn: strace with the given options (a trace filter,
// an inject rule, -P paths), its own output discarded. LeakSanitizer cannot
// work in a traced process, so a sanitized build's ordalyn runs without it.
std::vector<std::string> UnderStrace(const std::vector<std::string>& options);

}  // namespace ordalyn_test
