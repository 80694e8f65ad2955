// Runs code that ends the process (the fatal stop, Ctrl-Break) in a child,
// and hands back what it wrote on its standard output and how it ended.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace dos_test {

struct ChildResult {
  bool exited = false;  // false: killed by a signal, or did not end
  int exit_code = -1;
  std::string output;
};

// Runs body in a forked child; a body that returns ends the child with 0.
ChildResult RunInChild(const std::function<void()>& body);

// A running program whose standard output is read back through a pipe.
class ChildProgram {
 public:
  // Starts program with args; its standard input is a pipe kept open (and
  // empty) until Finish, so a key read in the child waits.
  ChildProgram(const std::string& program,
               const std::vector<std::string>& args);
  ~ChildProgram();

  pid_t pid() const { return pid_; }
  // Reads the child's output until it contains text (or ends).
  std::string ReadUntil(const std::string& text);
  // Closes the child's input and waits for it to end.
  ChildResult Finish();
  // Sends signal_number again and again until the child ends, so that one
  // of them finds it waiting in a read; gives up after a few seconds and
  // finishes it as Finish does.
  ChildResult SignalUntilExit(int signal_number);

 private:
  pid_t pid_ = -1;
  int output_fd_ = -1;
  int input_fd_ = -1;
  std::string output_;
};

}  // namespace dos_test
