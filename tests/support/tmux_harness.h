// End-to-end tests in a real terminal: a program runs in a tmux pane of its
// own tmux server, keys are sent with send-keys, and the pane is read back
// with capture-pane (with or without its colours as escape sequences).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

using namespace std::chrono_literals;

struct TmuxOptions {
  int columns = 80;
  int rows = 25;
  std::string term = "tmux-256color";
  // Extra environment for the program, as NAME=value.
  std::vector<std::string> environment;
};

class TmuxSession {
 public:
  static bool TmuxAvailable();

  // Starts command (a program and its arguments) in a new detached session.
  // The pane's shell notes `stty -g` before and after the command and its
  // exit code, and afterwards stays without writing anything, so the
  // command's last screen can be read.
  static std::unique_ptr<TmuxSession> Start(
      const std::vector<std::string>& command, const TmuxOptions& options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux's names: "Up", "F1", "C-s", "Escape", "a".
  void SendKeys(const std::vector<std::string>& keys);
  // Bytes sent as they are.
  void SendBytes(std::string_view bytes);
  void Resize(int columns, int rows);

  // The visible pane, one line per row joined with "\n"; with_colours keeps
  // the SGR sequences.
  std::string Capture(bool with_colours = false) const;
  // Polls the pane until it contains text; false on timeout.
  bool WaitForText(std::string_view text,
                   std::chrono::milliseconds timeout = 5s,
                   bool with_colours = false) const;
  // The command's exit code once it has ended; nullopt on timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = 5s) const;
  // The pane's terminal modes before the command and after it ended.
  std::string ModesBefore() const;
  std::string ModesAfter() const;
  // "column,row" of the pane's cursor, counted from 0.
  std::string CursorPosition() const;
  bool AlternateScreenOn() const;

  // The last output of a tmux command, for failure messages.
  std::string RunTmux(const std::vector<std::string>& arguments) const;

 private:
  explicit TmuxSession(std::string directory);

  std::string directory_;
  std::string socket_;
};

}  // namespace test_support
