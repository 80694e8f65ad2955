// The stops reached through the console, each in a child process: Ctrl-Break
// at the next output or key read, and the fatal I/O stop of a failed write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/console_stop_output.h"
#include "console/stream_backend.h"
#include "dos/ctrl_break.h"
#include "dos/fatal_stop.h"
#include "tests/support/scripted_backend.h"

namespace console {
namespace {

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[256];
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

// Runs the flow on a console that writes into a pipe, with the console's
// stop output installed, and hands back what reached the pipe.
std::string OutputOfStoppedChild(const std::function<void(Console&)>& flow,
                                 int exit_code) {
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  EXPECT_EXIT(
      {
        close(pipe_fds[0]);
        StreamBackend backend(pipe_fds[1]);
        Console console(backend);
        ConsoleStopOutput stop_output(console);
        dos::SetStopOutput(&stop_output);
        flow(console);
        std::_Exit(0);
      },
      testing::ExitedWithCode(exit_code), "");
  close(pipe_fds[1]);
  std::string output = ReadAll(pipe_fds[0]);
  close(pipe_fds[0]);
  return output;
}

struct BreakCase {
  const char* name;
  std::function<void(Console&)> next_operation;
};

class CtrlBreakTest : public testing::TestWithParam<BreakCase> {};

TEST_P(CtrlBreakTest, PendingBreakStopsAtTheNextOutputOrKeyRead) {
  const auto flow = [](Console& console) {
    console.Write("Sorting");
    dos::NoteCtrlBreak();
    // Moving the cursor and changing colours show nothing.
    console.GoTo(1, 2);
    console.SetTextColor(14);
    GetParam().next_operation(console);
  };
  EXPECT_EQ(OutputOfStoppedChild(flow, 255), "Sorting^C\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CtrlBreakTest,
    testing::Values(BreakCase{"Write", [](Console& c) { c.Write("never"); }},
                    BreakCase{"EndLine", [](Console& c) { c.EndLine(); }},
                    BreakCase{"ClearScreen",
                              [](Console& c) { c.ClearScreen(); }},
                    BreakCase{"ErrorTone", [](Console& c) { c.ErrorTone(); }},
                    BreakCase{"ReadKey", [](Console& c) { c.ReadKey(); }},
                    BreakCase{"ReadLine", [](Console& c) { c.ReadLine(); }},
                    BreakCase{"Present", [](Console& c) { c.Present(); }}),
    [](const auto& test) { return test.param.name; });

TEST(CtrlBreakTest, SignalStopsAtTheNextWrite) {
  const auto flow = [](Console& console) {
    dos::InstallCtrlBreakHandlers();
    raise(SIGINT);
    console.Write("never");
  };
  EXPECT_EQ(OutputOfStoppedChild(flow, 255), "^C\n");
}

// A stream backend that sees Ctrl-Break come while it writes a given text.
class BreakWhileWriting : public StreamBackend {
 public:
  BreakWhileWriting(int fd, std::string text)
      : StreamBackend(fd), text_(std::move(text)) {}
  dos::DosError OnText(std::string_view text, std::uint8_t attribute) override {
    const dos::DosError error = StreamBackend::OnText(text, attribute);
    if (text == text_) dos::NoteCtrlBreak();
    return error;
  }

 private:
  std::string text_;
};

// The sorter relies on this: a break while its area line is written is acted
// on at the next output, after the listing the line announces is done.
TEST(CtrlBreakTest, ABreakDuringAWriteWaitsForTheNextOutput) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  EXPECT_EXIT(
      {
        close(pipe_fds[0]);
        BreakWhileWriting backend(pipe_fds[1], "\r\n");
        Console console(backend);
        ConsoleStopOutput stop_output(console);
        dos::SetStopOutput(&stop_output);
        console.WriteLine("line");
        // The work the line announces, done before the stop.
        if (write(pipe_fds[1], "work\n", 5) != 5) std::_Exit(1);
        console.Write("never");
        std::_Exit(0);
      },
      testing::ExitedWithCode(255), "");
  close(pipe_fds[1]);
  EXPECT_EQ(ReadAll(pipe_fds[0]), "line\nwork\n^C\n");
  close(pipe_fds[0]);
}

TEST(CtrlBreakTest, CtrlBackslashKeyStopsTheKeyRead) {
  EXPECT_EXIT(
      {
        ScriptedBackend backend(KeyScript({"a", Keys::CtrlBreak, "b"}));
        Console console(backend);
        ConsoleStopOutput stop_output(console);
        dos::SetStopOutput(&stop_output);
        if (console.ReadKey() != 'a') std::_Exit(1);
        console.ReadKey();
        std::_Exit(0);
      },
      testing::ExitedWithCode(255), "");
}

// The state letter of /proc/<pid>/stat: 'S' once the process waits.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)),
                   std::istreambuf_iterator<char>());
  const std::size_t name_end = text.rfind(')');
  return name_end + 2 < text.size() ? text[name_end + 2] : '?';
}

bool WaitFor(const std::function<bool()>& condition) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The signal comes while the read waits, so the read itself must wake up
// and hand the break to the console.
TEST(CtrlBreakTest, SignalWakesAWaitingKeyRead) {
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dos::InstallCtrlBreakHandlers();
    const int null_output = open("/dev/null", O_WRONLY);
    StreamBackend backend(null_output, keys[0]);
    Console console(backend);
    console.ReadKey();
    std::_Exit(0);
  }
  const bool waiting = WaitFor([&] { return ProcessState(child) == 'S'; });
  kill(child, waiting ? SIGINT : SIGKILL);
  int status = 0;
  const bool ended =
      WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  close(keys[0]);
  close(keys[1]);
  ASSERT_TRUE(waiting);
  ASSERT_TRUE(ended) << "the key read went on waiting after the break";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
}

TEST(FatalIoStopTest, EndOfInputIs100) {
  EXPECT_EXIT(
      {
        int keys[2];
        if (pipe(keys) != 0) std::_Exit(1);
        close(keys[1]);
        const int null_output = open("/dev/null", O_WRONLY);
        StreamBackend backend(null_output, keys[0]);
        Console console(backend);
        console.ReadKey();
        std::_Exit(0);
      },
      testing::ExitedWithCode(100), "");
}

TEST(FatalIoStopTest, FullDeviceIs101) {
  EXPECT_EXIT(
      {
        const int full = open("/dev/full", O_WRONLY);
        StreamBackend backend(full);
        Console console(backend);
        console.Write("x");
        std::_Exit(0);
      },
      testing::ExitedWithCode(101), "");
}

TEST(FatalIoStopTest, TerminalGoneIs160) {
  EXPECT_EXIT(
      {
        int master = -1;
        int slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
          std::_Exit(1);
        }
        StreamBackend backend(slave);
        Console console(backend);
        close(master);
        console.Write("x");
        std::_Exit(0);
      },
      testing::ExitedWithCode(160), "");
}

}  // namespace
}  // namespace console
