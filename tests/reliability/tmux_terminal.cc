/*
 * Runs a program inside a detached tmux session and reports what it left on the screen and in the
 * terminal's modes. Start writes a shell script and hands it to tmux; from then on the script and
 * this code talk only through small files in work_, which Start and WaitForEnd poll. Screen reads
 * the pane through tmux, and the two free functions at the end judge the TerminalEnd that
 * WaitForEnd gives.
 */
#include "tests/reliability/tmux_terminal.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/reliability/program_run.h"

namespace reliability {
namespace {

constexpr std::chrono::milliseconds kPoll{20};

// Single quotes keep the shell from expanding anything; a quote within the text closes the string,
// adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string TrimRight(std::string text) {
  // A text of blanks alone finds npos, and npos + 1 wraps to 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool Contains(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// The process id and the scratch directory's name keep servers of parallel tests apart. work_ is
// declared before socket_, so its path is ready here.
TmuxTerminal::TmuxTerminal()
    : socket_("reliability-" + std::to_string(::getpid()) + "-" +
              std::filesystem::path(work_.path()).filename().string()) {}

// Ends the session, and with it the script's long sleep, while work_ still exists.
TmuxTerminal::~TmuxTerminal() { Tmux({"kill-server"}); }

std::string TmuxTerminal::Tmux(const std::vector<std::string>& args) const {
  // The empty configuration keeps a user's own tmux settings out of the run.
  std::vector<std::string> all = {"-L", socket_, "-f", "/dev/null"};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram({"/usr/bin/tmux", all, "", {}, std::chrono::seconds(10)})
      .output;
}

bool TmuxTerminal::Start(
    const std::string& program, const std::string& directory,
    const std::vector<std::pair<std::string, std::string>>& environment,
    const std::string& ready_text) {
  // Travik's move log stays in the run's own directory.
  std::string assignments = " XDG_STATE_HOME=" + Quoted(work_.Join("state"));
  for (const auto& [name, value] : environment) {
    assignments += " " + name + "=" + Quoted(value);
  }
  const std::string script = work_.Join("run.sh");
  // The inner shell writes its own process id and then becomes the program through exec, so the id
  // stays valid. The modes are saved before stty -echo alters them, and the exit file appears
  // last, by a rename, so whoever sees it finds the code and the modes complete. The closing sleep
  // keeps the pane open for capture.
  WriteFile(script,
            "#!/bin/sh\n"
            "cd " +
                Quoted(directory) +
                " || exit 1\n"
                "sh -c 'echo $$ > " +
                work_.Join("pid") + "; exec env" + assignments + " " +
                Quoted(program) +
                "'\n"
                "echo $? > " +
                work_.Join("exit.tmp") +
                "\n"
                "stty -a > " +
                work_.Join("modes") +
                "\n"
                // Keys typed after the program ended must not echo over its
                // last screen.
                "stty -echo\n"
                "mv " +
                work_.Join("exit.tmp") + " " + work_.Join("exit") +
                "\n"
                "exec sleep 600\n");
  ::chmod(script.c_str(), 0755);
  Tmux({"new-session", "-d", "-s", "run", "-x", "80", "-y", "25", script});
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream pid_file(work_.Join("pid"));
    const bool ended = std::filesystem::exists(work_.Join("exit"));
    // A program that ended before showing ready_text counts as started too; WaitForEnd then tells
    // its exit code.
    if (pid_file >> pid_ && (ended || Contains(Screen(), ready_text)))
      return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

void TmuxTerminal::SendKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"send-keys", "-t", "run"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

std::vector<std::string> TmuxTerminal::Screen() const {
  std::vector<std::string> rows;
  std::istringstream pane(Tmux({"capture-pane", "-p", "-t", "run"}));
  for (std::string row; std::getline(pane, row);)
    rows.push_back(TrimRight(row));
  return rows;
}

TerminalEnd TmuxTerminal::WaitForEnd(std::chrono::milliseconds limit) const {
  TerminalEnd end;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream exit_file(work_.Join("exit"));
    if (exit_file >> end.exit_code) {
      end.ended = true;
      std::ifstream modes(work_.Join("modes"));
      end.modes.assign(std::istreambuf_iterator<char>(modes), {});
      end.screen_rows = Screen();
      // tmux counts cursor rows from 0, so its 4 becomes row 5 here.
      end.cursor_row =
          std::atoi(Tmux({"display-message", "-p", "-t", "run", "#{cursor_y}"})
                        .c_str()) +
          1;
      return end;
    }
    std::this_thread::sleep_for(kPoll);
  }
  // At the limit only the screen is filled in; the other fields keep their defaults, such as
  // exit_code -1.
  end.screen_rows = Screen();
  return end;
}

bool TerminalModesRestored(const std::string& stty_output) {
  std::istringstream words(stty_output);
  bool icanon = false, echo = false, isig = false, ixon = false;
  for (std::string word; words >> word;) {
    // Whole words are compared because stty writes a mode that is off with a leading minus:
    // "-echo" leaves echo false.
    if (word == "icanon") icanon = true;
    if (word == "echo") echo = true;
    if (word == "isig") isig = true;
    if (word == "ixon") ixon = true;
  }
  return icanon && echo && isig && ixon;
}

}  // namespace reliability

namespace reliability {

bool CursorBelowLastScreen(const TerminalEnd& end) {
  // Counted from 1 like cursor_row; 0 means a blank screen. With text on rows 1 and 3 it ends as
  // 3, so a cursor on row 4 passes.
  int last_written = 0;
  for (std::size_t row = 0; row < end.screen_rows.size(); ++row) {
    if (!end.screen_rows[row].empty()) last_written = static_cast<int>(row) + 1;
  }
  const int rows = static_cast<int>(end.screen_rows.size());
  return end.cursor_row > last_written || end.cursor_row == rows;
}

}  // namespace reliability
