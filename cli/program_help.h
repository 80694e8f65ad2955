// What a program says of itself for --help, --version and a usage error;
// the options, drive variables and common exit codes are the same in both.
#pragma once

#include <string>
#include <string_view>

namespace cli {

struct ProgramHelp {
  std::string_view name;     // "travik": the command
  std::string_view title;    // "Travik": the name in --version
  std::string_view purpose;  // lines that tell what the program does
  // Lines of the program's own, each ended by "\n", placed in the
  // environment and exit status tables.
  std::string_view environment;
  std::string_view exit_status;
};

// "Usage: travik [--check | --help | --version]\n".
std::string UsageLine(const ProgramHelp& program);
// The whole --help text.
std::string HelpText(const ProgramHelp& program);
// "Travik 1.0.0\n".
std::string VersionText(const ProgramHelp& program);

}  // namespace cli
