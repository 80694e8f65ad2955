/*
 * Carries a fault plan to a preloaded shim through environment variables and reads back from the
 * shim's log which call was hit. From that call and its errno it derives the stop codes a program
 * may end with, and it finds the code a program reported in its output lines or screen rows. The
 * outcomes are tallied by program and fault kind for a printed report.
 */
#include "tests/reliability/fault_run.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace reliability {

std::vector<FaultKind> SweptFaultKinds() {
  return {{"EIO", EIO, false},
          {"ENOSPC", ENOSPC, false},
          {"EACCES", EACCES, false},
          {"disk-fills", ENOSPC, true},
          // Only the calls that a signal can interrupt.
          {"EINTR", EINTR, false,
           "open,openat,read,pread,write,pwrite,ftruncate,close", true}};
}

// Directories are joined with colons and descriptors with commas; an empty list gives an empty
// value, and the variable is still set.
std::vector<std::pair<std::string, std::string>> FaultEnvironment(
    const FaultPlan& plan) {
  std::string scope;
  for (const std::string& directory : plan.scope) {
    if (!scope.empty()) scope += ':';
    scope += directory;
  }
  std::string descriptors;
  for (int fd : plan.descriptors) {
    if (!descriptors.empty()) descriptors += ',';
    descriptors += std::to_string(fd);
  }
  return {
      {"LD_PRELOAD", plan.shim},
      {"FAULT_SHIM_FDS", descriptors},
      {"FAULT_SHIM_SCOPE", scope},
      {"FAULT_SHIM_AT", std::to_string(plan.call_number)},
      {"FAULT_SHIM_ERRNO", std::to_string(plan.kind.error_number)},
      {"FAULT_SHIM_MODE", plan.kind.disk_fills ? "fill" : "one"},
      {"FAULT_SHIM_ONLY", plan.kind.functions},
      {"FAULT_SHIM_LOG", plan.log},
      // A sanitizer build must accept the shim ahead of its runtime.
      {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"},
  };
}

// The first line that starts with "injected" counts, and other lines are skipped whole. A log that
// cannot be opened reads as no fault.
std::optional<InjectedFault> ReadInjectedFault(const std::string& log) {
  std::ifstream in(log);
  std::string word;
  InjectedFault fault;
  while (in >> word) {
    if (word == "injected") {
      in >> fault.call_number >> fault.function;
      // The object is the rest of the line, so it may hold blanks: "injected 12 write /tmp/a b"
      // gives "/tmp/a b" once the separating blank is dropped.
      std::getline(in, fault.object);
      if (!fault.object.empty() && fault.object[0] == ' ') {
        fault.object.erase(0, 1);
      }
      return fault;
    }
    std::string rest;
    std::getline(in, rest);
  }
  return std::nullopt;
}

std::set<int> AllowedStopCodes(const InjectedFault& fault, int error_number) {
  // Faults that libfiu chose at random, with errnos of its own choosing:
  // any code of the table.
  if (fault.function == kRandomFaults) {
    return {2, 3, 4, 5, 6, 8, 15, 17, 100, 101, 150, 152, 160, 161, 162};
  }
  const bool is_read = fault.function == "read" || fault.function == "pread";
  const bool is_write = fault.function == "write" || fault.function == "pwrite";
  switch (error_number) {
    case EACCES:
      return {5};
    case EIO:
      if (is_read) return {161};
      if (is_write) return {160};
      // A call that is neither a read nor a write, such as an open, may end in any of the three
      // codes.
      return {160, 161, 162};
    case ENOSPC:
      if (is_write) return {101};
      return {101, 162};
    default:
      // No stop code is allowed for other errnos, EINTR among them.
      return {};
  }
}

// The whole line must be the message. A carriage return may follow it, since OutputLines cuts at
// the line feed alone.
std::optional<int> RuntimeErrorNumber(std::string_view line) {
  static const std::regex kStop(
      R"(^Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.\r?$)");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_match(line.begin(), line.end(), match, kStop)) {
    return std::nullopt;
  }
  return std::atoi(match[1].str().c_str());
}

std::optional<int> RuntimeErrorNumberInRow(std::string_view row) {
  // Written at the cursor, the message may also stand over older text that
  // goes on after it.
  static const std::regex kStop(
      R"(Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.)");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(row.begin(), row.end(), match, kStop)) {
    return std::nullopt;
  }
  // The pattern took exactly three digits, so the conversion cannot fail.
  return std::atoi(match[1].str().c_str());
}

// Empty lines are kept, but a final line feed adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> OutputLines(std::string_view output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    lines.emplace_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string ErrnoName(int error_number) {
  switch (error_number) {
    case EIO:
      return "EIO";
    case ENOSPC:
      return "ENOSPC";
    case EACCES:
      return "EACCES";
    case EINTR:
      return "EINTR";
    case ENOENT:
      return "ENOENT";
    default:
      return "errno " + std::to_string(error_number);
  }
}

void FaultFigures::Count(const std::string& program, const std::string& kind,
                         const std::string& outcome, bool broken) {
  // The first count for a program and kind creates its line here.
  Line& line = lines_[{program, kind}];
  ++line.injected;
  ++line.outcomes[outcome];
  ++injected_;
  if (broken) {
    ++line.broken;
    ++broken_;
  }
}

std::string FaultFigures::Report() const {
  std::ostringstream out;
  for (const auto& [key, line] : lines_) {
    out << "RELIABILITY faults " << key.first << ' ' << key.second
        << " injected=" << line.injected << " broken=" << line.broken << " (";
    // Starts empty for each line, so commas stand only between outcomes.
    const char* separator = "";
    for (const auto& [outcome, count] : line.outcomes) {
      out << separator << outcome << ": " << count;
      separator = ", ";
    }
    out << ")\n";
  }
  return out.str();
}

}  // namespace reliability
