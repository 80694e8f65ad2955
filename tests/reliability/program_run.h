// The real programs run as subprocesses: in a chosen directory, with chosen
// environment variables, their output captured, never longer than a limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace reliability {

struct ProgramLaunch {
  std::string binary;
  std::vector<std::string> args;
  std::string directory;
  // Added to (or replacing in) the test's own environment.
  std::vector<std::pair<std::string, std::string>> environment;
  std::chrono::milliseconds limit{20000};
};

struct ProgramResult {
  bool exited = false;  // false: ended by a signal or by the limit
  int exit_code = -1;
  int signal = 0;          // the signal that ended it, when not exited
  bool timed_out = false;  // killed after the limit
  std::string output;      // standard output
  std::string errors;      // standard error
};

// A started program; Wait collects its output and how it ended.
class RunningProgram {
 public:
  explicit RunningProgram(const ProgramLaunch& launch);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  ProgramResult Wait();

 private:
  pid_t pid_ = -1;
  int output_fd_ = -1;
  int errors_fd_ = -1;
  std::chrono::steady_clock::time_point deadline_;
  bool waited_ = false;
};

ProgramResult RunProgram(const ProgramLaunch& launch);

// Waits until the process has a handler of its own for signal_number (its
// SigCgt in /proc); false when it ended first or `limit` passed.
bool WaitUntilCaught(pid_t pid, int signal_number,
                     std::chrono::milliseconds limit);

// "exit 5", "signal 9", "timed out": for failure messages.
std::string Describe(const ProgramResult& result);

}  // namespace reliability
