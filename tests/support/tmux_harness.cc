/*
 * Drives a program in a tmux pane and reads back what it shows. Start writes a wrapper script into
 * a fresh directory and has a private tmux server run it with the command as its arguments. From
 * then on there are two channels: keys, captures and queries go through RunTmux, which runs one
 * tmux client per call, while the exit code and terminal modes arrive as files that the wrapper
 * leaves in the directory. Since nothing signals a change, the Wait methods poll. The destructor
 * ends the server and removes the directory.
 */
#include "tests/support/tmux_harness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace test_support {
namespace {

constexpr auto kPollInterval = 20ms;
constexpr std::string_view kSessionName = "test";

// The shell in the pane: modes before, the command, its exit code and the
// modes after (the exit file written last, so both modes are there once it
// is), then a wait that writes nothing. The shell's own messages (such as
// the name of the signal a command died of) go nowhere, so the pane shows
// only what the command left.
constexpr std::string_view kWrapperScript =
    "exec 3>&1 4>&2 >/dev/null 2>/dev/null\n"
    "stty -g > \"$DIR/modes_before\"\n"
    "\"$@\" >&3 2>&4 3>&- 4>&-\n"
    "echo $? > \"$DIR/exit_code.part\"\n"
    "stty -g > \"$DIR/modes_after\"\n"
    "mv \"$DIR/exit_code.part\" \"$DIR/exit_code\"\n"
    "exec sleep 3600\n";

// Runs a program and returns its standard output, or nullopt when it fails.
std::optional<std::string> RunProgram(const std::vector<std::string>& argv) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached when the program could not be started. _exit skips the exit handlers and stream
    // buffers copied from the parent, and 127 makes the parent return nullopt.
    _exit(127);
  }
  // While the parent held this end open, read would never report the end of the output.
  close(pipe_fds[1]);
  std::string output;
  char buffer[4096];
  // The pipe is drained before waitpid: a child with more output than the pipe holds would
  // otherwise block in its write while the parent waited for it.
  for (ssize_t count;
       (count = read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
    if (count < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output.append(buffer, static_cast<std::size_t>(count));
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A death by signal counts as failure too, and output gathered so far is dropped.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

bool TmuxSession::TmuxAvailable() {
  return RunProgram({"tmux", "-V"}).has_value();
}

// socket_ is built from the member, as the parameter has been moved from; this relies on
// directory_ being declared before socket_.
TmuxSession::TmuxSession(std::string directory)
    : directory_(std::move(directory)), socket_(directory_ + "/socket") {}

std::unique_ptr<TmuxSession> TmuxSession::Start(
    const std::vector<std::string>& command, const TmuxOptions& options) {
  char pattern[] = "/tmp/tmux-test.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return nullptr;
  // From here on the destructor cleans up the directory on every way out.
  std::unique_ptr<TmuxSession> session(new TmuxSession(pattern));
  const std::string script = session->directory_ + "/wrapper.sh";
  // The temporary stream closes at the end of this statement, so the script is complete before
  // bash reads it.
  std::ofstream(script) << kWrapperScript;
  std::vector<std::string> arguments = {
      "new-session", "-d", "-s", std::string(kSessionName), "-x",
      std::to_string(options.columns), "-y", std::to_string(options.rows),
      "env", "DIR=" + session->directory_,
      // Travik's move log, for one.
      "XDG_STATE_HOME=" + session->directory_ + "/state",
      "TERM=" + options.term};
  // These follow the settings above, and env lets the later of two assignments win, so a test can
  // replace TERM or XDG_STATE_HOME.
  arguments.insert(arguments.end(), options.environment.begin(),
                   options.environment.end());
  arguments.insert(arguments.end(), {"bash", script});
  arguments.insert(arguments.end(), command.begin(), command.end());
  session->RunTmux(arguments);
  return session;
}

TmuxSession::~TmuxSession() {
  // The server must go first: it is reached through the socket in the directory removed below.
  RunTmux({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

std::string TmuxSession::RunTmux(
    const std::vector<std::string>& arguments) const {
  // A socket of its own separates this server from others the user runs, and the empty
  // configuration keeps personal settings out of the results.
  std::vector<std::string> argv = {"tmux", "-S", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // A failed command and one that prints nothing both give "".
  return RunProgram(argv).value_or("");
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t",
                                        std::string(kSessionName)};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  RunTmux(arguments);
}

void TmuxSession::SendBytes(std::string_view bytes) {
  std::vector<std::string> arguments = {"send-keys", "-t",
                                        std::string(kSessionName), "-H"};
  char hex[3];
  for (const char byte : bytes) {
    // The cast stops sign extension where char is signed: byte 0xE9 becomes "e9" instead of the
    // start of "ffffffe9".
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
    arguments.emplace_back(hex);
  }
  RunTmux(arguments);
}

void TmuxSession::Resize(int columns, int rows) {
  RunTmux({"resize-window", "-t", std::string(kSessionName), "-x",
           std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxSession::Capture(bool with_colours) const {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-t",
                                        std::string(kSessionName)};
  if (with_colours) arguments.emplace_back("-e");
  return RunTmux(arguments);
}

bool TmuxSession::WaitForText(std::string_view text,
                              std::chrono::milliseconds timeout,
                              bool with_colours) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The pane is looked at before the clock, so even a timeout of zero gets one capture. Text
    // that runs over the end of a row does not match, because a newline stands between rows.
    if (Capture(with_colours).find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::optional<int> TmuxSession::WaitForExit(
    std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The wrapper renames the finished file into place, so once it can be opened it holds the
    // whole code.
    if (const auto code = ReadWholeFile(directory_ + "/exit_code")) {
      // atoi stops at the newline echo added. For a command killed by a signal bash reports 128
      // plus its number, so SIGKILL gives 137.
      return std::atoi(code->c_str());
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string TmuxSession::ModesBefore() const {
  return ReadWholeFile(directory_ + "/modes_before").value_or("(none)");
}

std::string TmuxSession::ModesAfter() const {
  return ReadWholeFile(directory_ + "/modes_after").value_or("(none)");
}

std::string TmuxSession::CursorPosition() const {
  std::string position =
      RunTmux({"display-message", "-p", "-t", std::string(kSessionName),
               "#{cursor_x},#{cursor_y}"});
  while (!position.empty() && position.back() == '\n') position.pop_back();
  return position;
}

bool TmuxSession::AlternateScreenOn() const {
  // The newline tmux prints is part of the comparison; a failed query gives "" and so counts as
  // off.
  return RunTmux({"display-message", "-p", "-t", std::string(kSessionName),
                  "#{alternate_on}"}) == "1\n";
}

}  // namespace test_support
