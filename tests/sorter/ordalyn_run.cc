/*
 * Starts ordalyn, or a wrapper that starts it, in a child process and gathers its standard output
 * through a pipe. The child sets its directory, environment and memory limit before the exec, so
 * the test process keeps its own. The parent reads until the pipe closes, showing the watcher the
 * text so far after each read, and only then collects the exit status.
 */
#include "tests/sorter/ordalyn_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace ordalyn_test {

RunResult RunOrdalyn(const std::filesystem::path& cwd,
                     const std::filesystem::path& drive_c,
                     const OutputWatch& watch, std::size_t address_space_bytes,
                     const std::vector<std::string>& wrapper) {
  std::vector<std::string> command = wrapper;
  command.push_back(ORDALYN_BINARY);
  std::vector<char*> arguments;
  // The pointers lead into the strings of command, so command must be complete before this loop
  // and stay unchanged until the exec.
  for (std::string& argument : command) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  int pipe_fds[2];
  // The exec closes both ends; the copy that dup2 makes on standard output stays open.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    const int null_fd = ::open("/dev/null", O_RDONLY);
    ::dup2(null_fd, STDIN_FILENO);
    // Exit codes 125 to 127 mean that the child failed before ordalyn started.
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::setenv("DOS_DRIVE_C", drive_c.c_str(), 1);
    if (address_space_bytes != 0) {
      const rlimit limit{address_space_bytes, address_space_bytes};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
    }
    ::execvp(arguments[0], arguments.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  RunResult result;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(got));
    if (watch) watch(result.output, pid);
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal keeps the -1.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

std::vector<std::string> UnderStrace(const std::vector<std::string>& options) {
  std::vector<std::string> wrapper = {"strace",
                                      "-f",
                                      "-qq",
                                      "-o",
                                      "/dev/null",
                                      "-E",
                                      "ASAN_OPTIONS=detect_leaks=0"};
  wrapper.insert(wrapper.end(), options.begin(), options.end());
  wrapper.push_back("--");
  return wrapper;
}

}  // namespace ordalyn_test
