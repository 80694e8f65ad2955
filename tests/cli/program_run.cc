/*
 * Runs a program in a child process and hands back its exit code and everything it wrote. The
 * child's two outputs go to separate files in memory. The parent first waits for the child to end
 * and only then reads them from the start, since before that they may be incomplete. A failure to
 * set up the run throws in the parent, while a failure in the child after the fork can only show
 * as an exit code.
 */
#include "tests/cli/program_run.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace cli_test {
namespace {

// Takes over fd and closes it. The rewind is needed because the child's copies share one file
// offset with this descriptor, and after the child's writes it stands at the end, where a read
// would return nothing.
std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

}  // namespace

ProgramRun RunProgram(const std::string& binary,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& cwd,
                      const std::map<std::string, std::string>& environment) {
  // Files in memory, not pipes: nothing to drain while the child runs, and
  // nothing written into the tree under test.
  const int out_fd = ::memfd_create("stdout", MFD_CLOEXEC);
  // Close-on-exec applies to these descriptors but not to the copies made by dup2, so the program
  // sees only its standard streams.
  const int err_fd = ::memfd_create("stderr", MFD_CLOEXEC);
  if (out_fd < 0 || err_fd < 0) throw std::runtime_error("memfd_create");
  std::vector<std::string> words{binary};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> settings{"PATH=/usr/bin:/bin",
                                    "HOME=" + cwd.string()};
  for (const auto& [name, value] : environment) {
    settings.push_back(name + "=" + value);
  }
  // The pointers lead into the strings of words and settings. Neither vector may grow or change
  // from here until execve, or the pointers would dangle.
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  for (std::string& setting : settings) envp.push_back(setting.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // Reading standard input gives end of file at once, so a program that asks for input cannot
    // hang on a terminal.
    const int null_fd = ::open("/dev/null", O_RDONLY);
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(out_fd, STDOUT_FILENO);
    ::dup2(err_fd, STDERR_FILENO);
    // A test sees 126 when the directory cannot be entered and 127 when the program cannot be
    // started. _exit skips the exit handlers and buffered output that the child inherited from the
    // test process.
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(binary.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ProgramRun run;
  // A program killed by a signal has no exit code and keeps the -1 from ProgramRun.
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.output = ReadAll(out_fd);
  run.errors = ReadAll(err_fd);
  return run;
}

}  // namespace cli_test
