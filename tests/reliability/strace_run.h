// Syscall-level faults with strace: a traced run finds the calls a program
// makes on the scratch tree, then each chosen call is failed by
// `strace -f -e inject=SYSCALL:error=ERRNO:when=K`. strace sees every call
// (the *at calls, mkostemp's openat, getdents64 of the case-blind lookups,
// fchmod and fcntl), which a preload shim of libc functions cannot.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/reliability/fault_run.h"

namespace reliability {

inline constexpr const char* kStrace = "/usr/bin/strace";

// One call of the traced run: its syscall, its number among that syscall's
// calls (from 1, as strace's when= counts), and the file it was on.
struct TracedCall {
  std::string syscall;
  long number = 0;
  std::string object;
};

// strace's arguments up to the program it starts: -f, only `syscall`
// traced (all when empty), descriptors shown with their paths, the trace to
// log; with error_name set, the number-th call of syscall fails with it.
std::vector<std::string> StraceArguments(const std::string& log,
                                         const std::string& syscall = "",
                                         const std::string& error_name = "",
                                         long number = 0);

// A line of a trace: the syscall, the file it worked on (the descriptor of
// its first argument or its path), a second path (a rename's new name), and
// whether strace failed it.
struct TraceEntry {
  std::string syscall;
  std::string object;
  std::string target;
  bool injected = false;
};
std::vector<TraceEntry> ReadTrace(const std::string& log);

// The calls of a traced run (StraceArguments without a syscall) on a path
// below one of roots, in order.
std::vector<TracedCall> CallsOnTree(const std::string& log,
                                    const std::vector<std::string>& roots);

// The call strace failed, from an injecting run's log (the function is the
// syscall without its 64: pread, pwrite); nullopt when none was.
std::optional<InjectedFault> ReadStraceInjection(const std::string& log);

// At most `most` of the calls of one syscall, spread evenly from the first
// to the last.
std::vector<TracedCall> SpreadSample(const std::vector<TracedCall>& calls,
                                     std::size_t most);

// The errnos a syscall sweep goes through: EIO, ENOSPC and EACCES on every
// syscall, EINTR (absorbed: the run ends as if nothing failed) on those a
// signal can interrupt.
std::vector<FaultKind> SyscallFaultKinds();
bool MayBeInterrupted(const std::string& syscall);

// Per syscall, the calls to fail: all of them up to `most`, else a spread.
std::map<std::string, std::vector<TracedCall>> CallsToFail(
    const std::vector<TracedCall>& calls, std::size_t most);

}  // namespace reliability
