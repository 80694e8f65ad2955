// The real Travik in a real terminal: a tmux session of 80 x 25 on a server
// of its own, the program started by a small shell script that notes its
// process id, its exit code and the terminal's modes after it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/reliability/bbs_tree.h"

namespace reliability {

struct TerminalEnd {
  bool ended = false;  // false: still running at the limit
  int exit_code = -1;
  std::string modes;                     // `stty -a` after the program ended
  std::vector<std::string> screen_rows;  // the pane, trailing blanks cut
  int cursor_row = 0;                    // from 1, where the shell would go on
};

class TmuxTerminal {
 public:
  TmuxTerminal();
  ~TmuxTerminal();
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  // Starts program in directory with the environment, and waits until its
  // screen shows ready_text or it has ended (false when neither comes).
  bool Start(
      const std::string& program, const std::string& directory,
      const std::vector<std::pair<std::string, std::string>>& environment,
      const std::string& ready_text);
  pid_t pid() const { return pid_; }
  // Keys as tmux names them: "Enter", "Down", "Space", "y"...
  void SendKeys(const std::vector<std::string>& keys) const;
  std::vector<std::string> Screen() const;
  // Waits until the program has ended.
  TerminalEnd WaitForEnd(std::chrono::milliseconds limit) const;

 private:
  std::string Tmux(const std::vector<std::string>& args) const;

  ScratchDir work_;
  std::string socket_;
  pid_t pid_ = -1;
};

// The modes a program must leave a terminal in: canonical input, echo,
// signal keys and flow control on.
bool TerminalModesRestored(const std::string& stty_output);

// The cursor stands below the last row that holds anything (or on the
// bottom row of a full screen), so the shell's prompt leaves the last
// screen whole.
bool CursorBelowLastScreen(const TerminalEnd& end);

}  // namespace reliability
