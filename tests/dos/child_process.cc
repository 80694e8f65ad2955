/*
 * Runs code or a program in a forked child and collects its standard output and wait status in a
 * ChildResult. Output is drained to its end before the blocking wait, because a child facing a
 * full pipe would never exit. ChildProgram gathers output in output_ across calls, and a pid_ of
 * -1 marks a child already handed over for reaping, which the destructor then leaves alone.
 */
#include "tests/dos/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace dos_test {
namespace {

// Reads one chunk; false at the end of the output.
bool ReadChunk(int fd, std::string& output) {
  char buffer[4096];
  ssize_t count;
  do {
    count = ::read(fd, buffer, sizeof buffer);
  } while (count < 0 && errno == EINTR);
  // A read error other than an interruption counts as the end of the output too.
  if (count <= 0) return false;
  output.append(buffer, static_cast<std::size_t>(count));
  return true;
}

ChildResult ResultOf(int status, std::string output) {
  ChildResult result;
  result.exited = WIFEXITED(status);
  // An exit code exists only after a normal exit; a child killed by a signal gets -1.
  result.exit_code = result.exited ? WEXITSTATUS(status) : -1;
  result.output = std::move(output);
  return result;
}

ChildResult Reap(pid_t pid, std::string output) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ResultOf(status, std::move(output));
}

}  // namespace

ChildResult RunInChild(const std::function<void()>& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[1]);
    body();
    // _Exit skips exit handlers and the flushing of stdio buffers copied from the parent, which
    // could otherwise be written twice.
    std::_Exit(0);
  }
  ::close(pipe_fds[1]);
  std::string output;
  while (ReadChunk(pipe_fds[0], output)) {
  }
  ::close(pipe_fds[0]);
  return Reap(pid, std::move(output));
}

ChildProgram::ChildProgram(const std::string& program,
                           const std::vector<std::string>& args) {
  int output_pipe[2];
  int input_pipe[2];
  if (::pipe(output_pipe) != 0 || ::pipe(input_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::dup2(output_pipe[1], STDOUT_FILENO);
    ::dup2(input_pipe[0], STDIN_FILENO);
    // A copy of the input pipe's write end left open here would keep the child from seeing the end
    // of its input after Finish closes the parent's end.
    for (int fd :
         {output_pipe[0], output_pipe[1], input_pipe[0], input_pipe[1]}) {
      ::close(fd);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // Reached only when execv fails; 127 is the shell's code for a command not found.
    std::_Exit(127);
  }
  ::close(output_pipe[1]);
  ::close(input_pipe[0]);
  output_fd_ = output_pipe[0];
  input_fd_ = input_pipe[1];
}

ChildProgram::~ChildProgram() {
  if (pid_ > 0) Finish();
}

std::string ChildProgram::ReadUntil(const std::string& text) {
  while (output_.find(text) == std::string::npos &&
         ReadChunk(output_fd_, output_)) {
  }
  return output_;
}

// The input is closed first, so a child waiting for a key sees the end of input and can finish,
// which in turn ends the drain below.
ChildResult ChildProgram::Finish() {
  ::close(input_fd_);
  while (ReadChunk(output_fd_, output_)) {
  }
  ::close(output_fd_);
  const pid_t pid = pid_;
  pid_ = -1;
  return Reap(pid, std::move(output_));
}

ChildResult ChildProgram::SignalUntilExit(int signal_number) {
  // 500 attempts with 10 ms between them make about five seconds.
  constexpr int kAttempts = 500;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    ::kill(pid_, signal_number);
    ::usleep(10000);
    int status = 0;
    // WNOHANG returns 0 while the child still runs, which leads to the next signal.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      while (ReadChunk(output_fd_, output_)) {
      }
      ::close(output_fd_);
      ::close(input_fd_);
      return ResultOf(status, std::move(output_));
    }
  }
  return Finish();
}

}  // namespace dos_test
