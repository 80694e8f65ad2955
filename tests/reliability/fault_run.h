// One run of a program with the k-th file operation failed by the preload
// shim, and what the run's end must look like for that failure.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reliability {

// What a sweep fails: one call with an errno, or the disk filling at one
// write (half of it written, every later write ENOSPC).
struct FaultKind {
  std::string name;  // "EIO", "disk fills"
  int error_number = 0;
  bool disk_fills = false;
  // The functions that may fail, separated by ','; empty for all.
  std::string functions = {};
  // The failure is one the program must absorb (EINTR is retried): the run
  // ends as if nothing had failed.
  bool absorbed = false;
};

// The kinds every sweep goes through.
std::vector<FaultKind> SweptFaultKinds();

struct FaultPlan {
  std::string shim;                // the preload library
  std::vector<std::string> scope;  // host directories whose operations count
  long call_number = 0;            // 0: count only
  FaultKind kind;
  std::string log;                    // where the shim notes what it failed
  std::vector<int> descriptors = {};  // counted from the start (1: the console)
};

// The environment that makes the shim fail the plan's call.
std::vector<std::pair<std::string, std::string>> FaultEnvironment(
    const FaultPlan& plan);

struct InjectedFault {
  long call_number = 0;
  std::string function;  // "read", "renameat2", ...
  std::string object;    // the path, or the file behind the descriptor
};

// The function name of faults injected at random by libfiu (fiu-run), whose
// calls and errnos the test does not know.
inline constexpr std::string_view kRandomFaults = "libfiu-random";

// What the shim failed, from its log; nullopt when the run ended before the
// plan's call, so that no fault was left to inject.
std::optional<InjectedFault> ReadInjectedFault(const std::string& log);

// The exit codes a fatal I/O stop may give for this failure: the DOS code of
// the host error (EIO 161 on a read, 160 on a write; ENOSPC on a write 101;
// EACCES 5), the general failure where the operation is neither.
std::set<int> AllowedStopCodes(const InjectedFault& fault, int error_number);

// The number of a "Runtime error NNN at SSSS:OOOO." line.
std::optional<int> RuntimeErrorNumber(std::string_view line);
// The same message anywhere in a screen row: the stop writes it at the
// cursor, after whatever the row already held and over what followed.
std::optional<int> RuntimeErrorNumberInRow(std::string_view row);

// The lines of a program's output, without their "\n".
std::vector<std::string> OutputLines(std::string_view output);

std::string ErrnoName(int error_number);

// Faults injected and invariants broken, per program and errno, for the
// figures the runs report.
class FaultFigures {
 public:
  void Count(const std::string& program, const std::string& kind,
             const std::string& outcome, bool broken);
  long broken() const { return broken_; }
  long injected() const { return injected_; }
  // "RELIABILITY faults ordalyn EIO injected=87 broken=0 (exit 161: 40, ...)"
  std::string Report() const;

 private:
  struct Line {
    long injected = 0;
    long broken = 0;
    std::map<std::string, long> outcomes;
  };
  std::map<std::pair<std::string, std::string>, Line> lines_;
  long injected_ = 0;
  long broken_ = 0;
};

}  // namespace reliability
