/*
 * Carries out one option and returns the exit code for it. Output goes through WriteAll, whose
 * failure on standard output becomes an exit code of its own.
 */
#include "cli/run_option.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/check_report.h"
#include "dos/dos_disk.h"

namespace cli {
namespace {

bool WriteAll(std::FILE* stream, std::string_view text) {
  // fwrite may only fill the stream's buffer; the flush brings out a failed write, such as on a
  // full disk, while the exit code can still tell of it.
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

int WriteOutput(std::string_view text) {
  return WriteAll(stdout, text) ? 0 : kExitOutputFailed;
}

int ReportUsageError(const Invocation& invocation, const ProgramHelp& program) {
  WriteAll(stderr, std::string(program.name) + ": " + invocation.complaint +
                       " '" + invocation.argument + "'\n" + UsageLine(program));
  return kExitUsageError;
}

int RunCheck() {
  dos::DosDisk disk = dos::DosDisk::FromEnvironment();
  const CheckReport report = CheckReport::Of(disk);
  // A report that could not be written outranks the problems it found: the code is then 101, not
  // 1.
  if (!WriteAll(stdout, report.text)) return kExitOutputFailed;
  return report.found_problems ? kExitProblemsFound : 0;
}

}  // namespace

int RunOption(const Invocation& invocation, const ProgramHelp& program) {
  switch (invocation.action) {
    case Action::kHelp:
      return WriteOutput(HelpText(program));
    case Action::kVersion:
      return WriteOutput(VersionText(program));
    case Action::kCheck:
      return RunCheck();
    case Action::kUsageError:
    case Action::kRun:
      break;
  }
  return ReportUsageError(invocation, program);
}

}  // namespace cli
