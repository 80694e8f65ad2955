// Runs a built program as a cron job or a script would: no terminal, the
// given arguments, current directory and environment, and both of its
// outputs kept apart.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace cli_test {

struct ProgramRun {
  int exit_code = -1;  // -1 when the program did not exit by itself
  std::string output;  // standard output
  std::string errors;  // standard error
};

// The environment holds only PATH, HOME=cwd and environment.
ProgramRun RunProgram(const std::string& binary,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& cwd,
                      const std::map<std::string, std::string>& environment);

}  // namespace cli_test
