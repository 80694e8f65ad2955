/*
 * Builds strace command lines and turns the logs they leave into calls that can be failed one by
 * one. A first, fault-free log goes through CallsOnTree, which numbers the calls on the watched
 * directories; CallsToFail thins them out per syscall, and StraceArguments then asks for one of
 * them to fail. ReadStraceInjection reads that second log to tell which call was hit. The log
 * readers share ParseTraceLine, which relies on the descriptor paths that -y adds. No state is
 * kept between calls; the log file is the only link.
 */
#include "tests/reliability/strace_run.h"

#include <cerrno>
#include <fstream>

namespace reliability {
namespace {

// The path of a decoded descriptor ("3</tmp/t/SFFILES.BBS>") at the start
// of text, or of the first quoted string in it.
std::optional<std::string> DecodedDescriptor(std::string_view text) {
  // At least one digit must stand before the '<', so a quoted path or a flag word gives nullopt.
  std::size_t at = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == 0 || at >= text.size() || text[at] != '<') return std::nullopt;
  const std::size_t end = text.find('>', at);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(at + 1, end - at - 1));
}

// The quoted string that starts at or after `from`; `end` is set past it.
std::optional<std::string> Quoted(std::string_view text, std::size_t from,
                                  std::size_t* end = nullptr) {
  const std::size_t start = text.find('"', from);
  if (start == std::string_view::npos) return std::nullopt;
  std::string quoted;
  for (std::size_t at = start + 1; at < text.size(); ++at) {
    if (text[at] == '\\' && at + 1 < text.size()) {
      // The character after a backslash is taken as it is, so \" does not end the string.
      quoted += text[++at];
    } else if (text[at] == '"') {
      if (end != nullptr) *end = at + 1;
      return quoted;
    } else {
      quoted += text[at];
    }
  }
  return std::nullopt;
}

std::optional<std::string> FirstQuoted(std::string_view text) {
  return Quoted(text, 0);
}

// A rename's or link's new name: its second quoted path.
std::string SecondPath(std::string_view args) {
  // The second search starts past the first closing quote, which would otherwise be taken for an
  // opening one.
  std::size_t end = 0;
  if (!Quoted(args, 0, &end)) return "";
  return Quoted(args, end).value_or("");
}

using TraceLine = TraceEntry;

// "PID name(args) = result": the syscall and the file it works on: the
// descriptor of its first argument, or its path (relative paths are taken
// against the directory descriptor, AT_FDCWD<cwd> included).
std::optional<TraceLine> ParseTraceLine(std::string_view line) {
  // The process number, padded with spaces to a width of its own.
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  start = line.find_first_not_of("0123456789", start);
  if (start == std::string_view::npos) return std::nullopt;
  start = line.find_first_not_of(' ', start);
  // A find from npos gives npos again, so one check below covers both positions.
  const std::size_t open = line.find('(', start);
  if (start == std::string_view::npos || open == std::string_view::npos)
    return std::nullopt;
  TraceLine parsed;
  parsed.syscall = std::string(line.substr(start, open - start));
  // Notes on signals and exits are no calls, yet can hold a parenthesis, as in "+++ killed by
  // SIGSEGV (core dumped) +++".
  if (parsed.syscall.empty() || parsed.syscall[0] == '-' ||
      parsed.syscall[0] == '+')
    return std::nullopt;
  std::string_view args = line.substr(open + 1);
  parsed.injected = line.ends_with("(INJECTED)");
  std::optional<std::string> directory;
  if (args.starts_with("AT_FDCWD")) {
    // Dropping the 8 letters of AT_FDCWD leaves "</cwd>, ..."; the 0 put before it supplies the
    // digit DecodedDescriptor insists on.
    directory = DecodedDescriptor("0" + std::string(args.substr(8, 4096)));
  } else {
    directory = DecodedDescriptor(args);
  }
  const std::optional<std::string> path = FirstQuoted(args);
  const bool descriptor_first = !args.starts_with("AT_FDCWD") && directory;
  // For reads and writes the quoted text is file data, not a path, so the descriptor names the
  // file. In openat(3</t>, "a") the text is a path, and the object becomes /t/a.
  if (descriptor_first &&
      (!path || path->empty() || parsed.syscall == "read" ||
       parsed.syscall == "write" || parsed.syscall.starts_with("pread") ||
       parsed.syscall.starts_with("pwrite") ||
       parsed.syscall == "getdents64")) {
    parsed.object = *directory;
  } else if (path && !path->empty()) {
    parsed.object =
        (*path)[0] == '/' || !directory ? *path : *directory + "/" + *path;
  } else if (directory) {
    parsed.object = *directory;
  }
  if (parsed.syscall.starts_with("rename") || parsed.syscall == "linkat" ||
      parsed.syscall == "link") {
    parsed.target = SecondPath(args);
  }
  return parsed;
}

// The added slash keeps /tmp/run2 from counting as below /tmp/run; roots must come without a
// trailing slash.
bool Below(const std::string& path, const std::vector<std::string>& roots) {
  for (const std::string& root : roots) {
    if (path == root || path.starts_with(root + "/")) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> StraceArguments(const std::string& log,
                                         const std::string& syscall,
                                         const std::string& error_name,
                                         long number) {
  std::vector<std::string> arguments = {
      "-f",  "--seccomp-bpf",
      "-qq", "-y",
      "-s",  "256",
      "-o",  log,
      "-e",  "trace=" + (syscall.empty() ? std::string("all") : syscall)};
  // Gives, for example, inject=read:error=EIO:when=3. An error name needs a syscall with it, since
  // the expression starts with one.
  if (!error_name.empty()) {
    arguments.push_back("-e");
    arguments.push_back("inject=" + syscall + ":error=" + error_name +
                        ":when=" + std::to_string(number));
  }
  // Ends strace's own options; the caller appends the program to run after it.
  arguments.push_back("--");
  return arguments;
}

std::vector<TraceEntry> ReadTrace(const std::string& log) {
  std::ifstream in(log);
  std::vector<TraceEntry> trace;
  std::string line;
  while (std::getline(in, line)) {
    if (std::optional<TraceEntry> entry = ParseTraceLine(line)) {
      trace.push_back(std::move(*entry));
    }
  }
  return trace;
}

std::vector<TracedCall> CallsOnTree(const std::string& log,
                                    const std::vector<std::string>& roots) {
  std::ifstream in(log);
  std::map<std::string, long> counts;
  std::vector<TracedCall> calls;
  std::string line;
  while (std::getline(in, line)) {
    const std::optional<TraceLine> parsed = ParseTraceLine(line);
    if (!parsed) continue;
    // Counted before any filter, because strace's when= also counts calls outside the roots: after
    // two reads of libraries, the first read on the tree is number 3.
    const long number = ++counts[parsed->syscall];
    // The program's own start (execve) and its way of asking where it is
    // are no file operations of the BBS.
    if (parsed->syscall == "execve" || parsed->syscall == "getcwd") continue;
    if (Below(parsed->object, roots)) {
      calls.push_back({parsed->syscall, number, parsed->object});
    }
  }
  return calls;
}

std::optional<InjectedFault> ReadStraceInjection(const std::string& log) {
  std::ifstream in(log);
  std::string line;
  std::map<std::string, long> counts;
  while (std::getline(in, line)) {
    const std::optional<TraceLine> parsed = ParseTraceLine(line);
    if (!parsed) continue;
    const long number = ++counts[parsed->syscall];
    if (!parsed->injected) continue;
    std::string function = parsed->syscall;
    // Only the pread and pwrite families lose their suffix; getdents64 keeps it.
    if (function.ends_with("64") &&
        (function.starts_with("pread") || function.starts_with("pwrite"))) {
      function.resize(function.size() - 2);
    }
    return InjectedFault{number, function, parsed->object};
  }
  return std::nullopt;
}

std::vector<TracedCall> SpreadSample(const std::vector<TracedCall>& calls,
                                     std::size_t most) {
  // The spread divides by most - 1, so a limit of 0 or 1 returns the whole list.
  if (calls.size() <= most || most < 2) return calls;
  std::vector<TracedCall> sample;
  for (std::size_t i = 0; i < most; ++i) {
    // Ten calls with a limit of 4 give indices 0, 3, 6 and 9. As there are more calls than picks,
    // none is picked twice.
    sample.push_back(calls[i * (calls.size() - 1) / (most - 1)]);
  }
  return sample;
}

bool MayBeInterrupted(const std::string& syscall) {
  return syscall == "openat" || syscall == "open" || syscall == "read" ||
         syscall == "write" || syscall == "pread64" || syscall == "pwrite64" ||
         syscall == "ftruncate" || syscall == "close" || syscall == "fsync" ||
         syscall == "fdatasync";
}

// The names go into strace's error= as they stand, so they must be errno names it knows.
std::vector<FaultKind> SyscallFaultKinds() {
  return {{"EIO", EIO},
          {"ENOSPC", ENOSPC},
          {"EACCES", EACCES},
          {"EINTR", EINTR, false, "", true}};
}

std::map<std::string, std::vector<TracedCall>> CallsToFail(
    const std::vector<TracedCall>& calls, std::size_t most) {
  std::map<std::string, std::vector<TracedCall>> by_syscall;
  for (const TracedCall& call : calls) by_syscall[call.syscall].push_back(call);
  // The limit holds per syscall: with 12, thirty reads and five closes leave 12 reads and all 5
  // closes.
  for (auto& [syscall, list] : by_syscall) list = SpreadSample(list, most);
  return by_syscall;
}

}  // namespace reliability
