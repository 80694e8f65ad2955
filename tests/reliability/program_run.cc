/*
 * Forks and execs a program in a process group of its own and gathers its two output streams
 * through pipes until both close or the deadline passes. The constructor starts the child and
 * fixes the deadline; Wait polls the pipes, reaps the child and kills what is left of its group.
 * Wait may be called once, since it closes the descriptors. The destructor kills and reaps a run
 * that nobody waited for.
 */
#include "tests/reliability/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace reliability {
namespace {

[[noreturn]] void ExecChild(const ProgramLaunch& launch, int output_fd,
                            int errors_fd) {
  ::setpgid(0, 0);
  int null_fd = ::open("/dev/null", O_RDONLY);
  ::dup2(null_fd, 0);
  ::dup2(output_fd, 1);
  ::dup2(errors_fd, 2);
  // The codes 126 here and 127 after a failed execv reach the parent as ordinary exit codes.
  if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0) {
    ::_exit(126);
  }
  for (const auto& [name, value] : launch.environment) {
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(launch.binary.c_str()));
  for (const std::string& arg : launch.args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  ::execv(launch.binary.c_str(), argv.data());
  ::_exit(127);
}

// Reads what is there; false at the end of the pipe.
bool Drain(int fd, std::string& into) {
  char buffer[65536];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  // A read of zero bytes means every write end is closed; an interrupted or empty read counts as
  // still open, so Wait polls again.
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

RunningProgram::RunningProgram(const ProgramLaunch& launch) {
  int output_pipe[2];
  int errors_pipe[2];
  if (::pipe2(output_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(errors_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Taken before the fork, so time the caller spends before Wait counts against the limit.
  deadline_ = std::chrono::steady_clock::now() + launch.limit;
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) ExecChild(launch, output_pipe[1], errors_pipe[1]);
  ::close(output_pipe[1]);
  ::close(errors_pipe[1]);
  output_fd_ = output_pipe[0];
  errors_fd_ = errors_pipe[0];
}

RunningProgram::~RunningProgram() {
  if (!waited_) {
    ::kill(-pid_, SIGKILL);
    Wait();
  }
}

ProgramResult RunningProgram::Wait() {
  ProgramResult result;
  waited_ = true;
  bool output_open = true;
  bool errors_open = true;
  while (output_open || errors_open) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      ::kill(-pid_, SIGKILL);
      break;
    }
    // poll passes over a descriptor of -1, so a stream that has ended cannot keep waking the loop
    // while the other is still read.
    pollfd fds[2] = {{output_open ? output_fd_ : -1, POLLIN, 0},
                     {errors_open ? errors_fd_ : -1, POLLIN, 0}};
    int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) output_open = Drain(output_fd_, result.output);
    if (fds[1].revents != 0) errors_open = Drain(errors_fd_, result.errors);
  }
  ::close(output_fd_);
  ::close(errors_fd_);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Whatever the program started in its group goes with it.
  ::kill(-pid_, SIGKILL);
  if (WIFEXITED(status)) {
    // A program killed at the limit, or one that exits just as it passes, counts as timed out and
    // not as exited.
    result.exited = !result.timed_out;
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

ProgramResult RunProgram(const ProgramLaunch& launch) {
  RunningProgram program(launch);
  return program.Wait();
}

bool WaitUntilCaught(pid_t pid, int signal_number,
                     std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Signal n is bit n-1 of the mask: SIGINT, number 2, gives 0x2.
  const unsigned long long bit = 1ULL << (signal_number - 1);
  const std::string status = "/proc/" + std::to_string(pid) + "/status";
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(status);
    std::string line;
    bool alive = false;
    while (std::getline(in, line)) {
      if (line.starts_with("State:")) {
        // The State line comes before SigCgt in the file, so alive is settled when the mask is
        // read; a zombie counts as ended.
        alive = line.find('Z') == std::string::npos;
      }
      if (line.starts_with("SigCgt:")) {
        if (std::stoull(line.substr(7), nullptr, 16) & bit) return alive;
      }
    }
    if (!alive) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return false;
}

std::string Describe(const ProgramResult& result) {
  if (result.timed_out) return "timed out";
  if (!result.exited) return "signal " + std::to_string(result.signal);
  return "exit " + std::to_string(result.exit_code);
}

}  // namespace reliability
