/*
 * Joins the texts common to the programs with the strings that a ProgramHelp supplies. The pieces
 * are appended without separators, so each must bring its own line ends. HelpText opens with
 * UsageLine, which a usage error prints too.
 */
#include "cli/program_help.h"

namespace cli {
namespace {

// Set by the build from the project's version.
constexpr std::string_view kVersion = TRAVIK_ORDALYN_VERSION;

constexpr std::string_view kOptions =
    "Options:\n"
    "  --check    check the file base (drives, areas, listings and their\n"
    "             files) and change nothing\n"
    "  --help     show this help\n"
    "  --version  show the version\n";

constexpr std::string_view kDriveVariables =
    "  DOS_DRIVE_X      the host directory that is the root of drive X:\n"
    "                   (X = A..Z); without one, C: is the host root /\n"
    "  DOS_DRIVES_FROM  a DOSBox-family config file whose mount lines give\n"
    "                   the drives\n";

// Comes last in the help, because "any other" refers to all exit codes listed before it, the
// program's own included.
constexpr std::string_view kCommonExitStatus =
    "  255  Ctrl-Break (Ctrl-\\, SIGINT, SIGTERM, SIGHUP, SIGQUIT)\n"
    "  N    any other: the DOS error N of \"Runtime error N at SSSS:OOOO.\"\n";

}  // namespace

std::string UsageLine(const ProgramHelp& program) {
  return "Usage: " + std::string(program.name) +
         " [--check | --help | --version]\n";
}

std::string HelpText(const ProgramHelp& program) {
  std::string text = UsageLine(program);
  // UsageLine already ended its line, so this line end makes the blank line before the purpose.
  text.append("\n").append(program.purpose);
  text.append("\n").append(kOptions);
  text.append("\nEnvironment:\n").append(kDriveVariables);
  // Continues the drive variables' table directly; an empty text adds nothing.
  text.append(program.environment);
  text.append("\nExit status:\n").append(program.exit_status);
  text.append(kCommonExitStatus);
  return text;
}

std::string VersionText(const ProgramHelp& program) {
  return std::string(program.title) + " " + std::string(kVersion) + "\n";
}

}  // namespace cli
