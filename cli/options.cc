#include "cli/options.h"

#include <string_view>

namespace cli {
namespace {

Action ActionOf(std::string_view argument) {
  if (argument == "--help") return Action::kHelp;
  if (argument == "--version") return Action::kVersion;
  if (argument == "--check") return Action::kCheck;
  return Action::kUsageError;
}

}  // namespace

Invocation ParseArguments(std::span<const char* const> arguments) {
  if (arguments.empty()) return {};
  const std::string_view first = arguments[0];
  const Action action = ActionOf(first);
  if (action == Action::kUsageError) {
    return {Action::kUsageError, std::string(first), "unknown argument"};
  }
  // Each option is a whole job of its own: a second one is a mistake, not a
  // combination to guess at.
  if (arguments.size() > 1) {
    return {Action::kUsageError, arguments[1], "unexpected argument"};
  }
  return {action, {}, {}};
}

Invocation ParseCommandLine(int argc, char** argv) {
  return ParseArguments(std::span<const char* const>(
      argv + 1, argc > 1 ? static_cast<std::size_t>(argc - 1) : 0));
}

}  // namespace cli
