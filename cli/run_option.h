// The jobs of the options, done before and instead of the program's run:
// none of them needs a terminal, and only --check reads the BBS's files.
#pragma once

#include "cli/options.h"
#include "cli/program_help.h"

namespace cli {

// Exit codes of the options beyond those of the run.
inline constexpr int kExitProblemsFound = 1;
inline constexpr int kExitUsageError = 2;
// Standard output could not take the text: the DOS code of a short write.
inline constexpr int kExitOutputFailed = 101;

// Does what the invocation asks (anything but kRun) and gives the exit code.
int RunOption(const Invocation& invocation, const ProgramHelp& program);

}  // namespace cli
