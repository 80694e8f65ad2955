// The command line both programs take: nothing (the run as it always was),
// or one of --help, --version, --check.
#pragma once

#include <span>
#include <string>

namespace cli {

enum class Action { kRun, kHelp, kVersion, kCheck, kUsageError };

struct Invocation {
  Action action = Action::kRun;
  // For kUsageError: the argument that was not understood, and why.
  std::string argument;
  std::string complaint;
};

// arguments: argv without the program's name.
Invocation ParseArguments(std::span<const char* const> arguments);
// main's own argc and argv.
Invocation ParseCommandLine(int argc, char** argv);

}  // namespace cli
