// The real Travik in tmux: Ctrl-Break (SIGINT, SIGTERM, SIGHUP) at random
// moments of a batch of block copies, and fatal I/O stops, each leaving the
// terminal in its normal modes and the files whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "tests/reliability/fault_run.h"
#include "tests/reliability/mover_session.h"
#include "tests/reliability/tmux_terminal.h"

namespace reliability {
namespace {

constexpr int kSignalsSent = 15;
constexpr auto kLimit = std::chrono::seconds(60);
const std::string kReady = "Press ENTER to begin...";

MoverEnd EndOf(const TerminalEnd& terminal) {
  MoverEnd end;
  end.result.exited = terminal.ended;
  end.result.exit_code = terminal.exit_code;
  end.screen_rows = terminal.screen_rows;
  return end;
}

// How many of the batch's files reached the target area.
int FilesMoved(const MoverSession& session) {
  int moved = 0;
  const std::string prefix = session.areas()[2].directory + "/LARGE";
  for (const auto& [key, state] : session.Snapshot()) {
    if (key.starts_with(prefix)) ++moved;
  }
  return moved;
}

std::string Problems(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += "\n  " + problem;
  return text;
}

std::string ScreenText(const TerminalEnd& end) {
  std::string text = "\nscreen:";
  for (const std::string& row : end.screen_rows) text += "\n|" + row;
  return text;
}

TEST(MoverTerminal, CtrlBreakDuringBlockCopiesRestoresTheTerminal) {
  MoverSession session("/tmp", "/dev/shm", MoverLayout::kManyLargeFiles);

  // A whole session first: how long the keys take to be worked off.
  std::chrono::microseconds whole{0};
  {
    TmuxTerminal terminal;
    ASSERT_TRUE(terminal.Start(TRAVIK, session.MainDirectory(),
                               session.Drives(), kReady));
    const auto start = std::chrono::steady_clock::now();
    terminal.SendKeys(session.keys());
    const TerminalEnd end = terminal.WaitForEnd(kLimit);
    whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_TRUE(TerminalModesRestored(end.modes)) << end.modes;
    EXPECT_TRUE(CursorBelowLastScreen(end))
        << end.cursor_row << ScreenText(end);
    const auto problems =
        session.Check(session.Snapshot(), EndOf(end), std::nullopt, 0, false);
    EXPECT_TRUE(problems.empty()) << Problems(problems);
  }

  std::mt19937 random(4242);
  std::uniform_int_distribution<long> moment(0, whole.count() * 7 / 10);
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  std::map<std::string, int> outcomes;
  for (int i = 0; i < kSignalsSent; ++i) {
    const int signal_number = kSignals[i % 3];
    session.Reset();
    TmuxTerminal terminal;
    ASSERT_TRUE(terminal.Start(TRAVIK, session.MainDirectory(),
                               session.Drives(), kReady));
    terminal.SendKeys(session.keys());
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(terminal.pid(), signal_number);
    const TerminalEnd end = terminal.WaitForEnd(kLimit);
    ASSERT_TRUE(end.ended) << "still running after "
                           << strsignal(signal_number);
    EXPECT_TRUE(end.exit_code == 255 || end.exit_code == 0)
        << strsignal(signal_number) << ": exit " << end.exit_code;
    EXPECT_TRUE(TerminalModesRestored(end.modes))
        << strsignal(signal_number) << ":\n"
        << end.modes;
    EXPECT_TRUE(CursorBelowLastScreen(end))
        << strsignal(signal_number) << ": cursor on row " << end.cursor_row
        << ScreenText(end);
    const auto problems =
        session.Check(session.Snapshot(), EndOf(end), std::nullopt, 0, true);
    EXPECT_TRUE(problems.empty())
        << strsignal(signal_number) << ", exit " << end.exit_code << ":"
        << Problems(problems) << ScreenText(end);
    ++outcomes[end.exit_code == 255
                   ? "ctrl-break with " + std::to_string(FilesMoved(session)) +
                         " of 50 copied"
                   : "complete"];
  }
  std::cout << "RELIABILITY signals travik sent=" << kSignalsSent
            << " over a session of " << whole.count() / 1000 << " ms (";
  const char* separator = "";
  for (const auto& [outcome, count] : outcomes) {
    std::cout << separator << outcome << ": " << count;
    separator = ", ";
  }
  std::cout << ")\n";
}

// The calls a session makes, as the shim counts them: number and function.
std::vector<std::pair<long, std::string>> TracedCalls(
    MoverSession& session, const std::vector<std::string>& scope,
    const std::vector<int>& descriptors) {
  const ScratchDir logs;
  const std::string log = logs.Join("shim.log");
  std::remove(log.c_str());
  auto environment = session.Drives();
  for (auto& variable :
       FaultEnvironment({FAULT_SHIM, scope, 0, {}, log, descriptors})) {
    environment.push_back(variable);
  }
  environment.emplace_back("FAULT_SHIM_TRACE", "1");
  TmuxTerminal terminal;
  EXPECT_TRUE(
      terminal.Start(TRAVIK, session.MainDirectory(), environment, kReady));
  terminal.SendKeys(session.keys());
  EXPECT_EQ(terminal.WaitForEnd(kLimit).exit_code, 0);
  std::vector<std::pair<long, std::string>> calls;
  std::ifstream in(log);
  std::string word, function, object;
  long number = 0;
  while (in >> word >> number >> function && std::getline(in, object)) {
    calls.emplace_back(number, function);
  }
  std::remove(log.c_str());
  return calls;
}

// A fatal stop in a real terminal: the message on the screen, the exit
// code, the terminal's modes back, the files whole. One fault for the first
// call of each kind the session makes after its start-up; a failed lookup
// (opendir) or file rename (renameat2) is told to the user, who is asked to
// press Enter, so those belong to the scripted runs.
TEST(MoverTerminal, FatalStopsRestoreTheTerminal) {
  MoverSession session("/tmp", "/dev/shm", MoverLayout::kSample);
  const ScratchDir logs;
  std::map<std::string, long> first_call;
  for (const auto& [number, function] :
       TracedCalls(session, session.Roots(), {})) {
    if (number > 20 && function != "opendir" && function != "renameat2") {
      first_call.emplace(function, number);
    }
  }
  ASSERT_GT(first_call.size(), 5u);
  FaultFigures figures;
  for (const auto& [function, call] : first_call) {
    for (const FaultKind& kind : SweptFaultKinds()) {
      if (kind.error_number == EACCES || kind.disk_fills || kind.absorbed)
        continue;
      const int error_number = kind.error_number;
      session.Reset();
      const std::string log = logs.Join("shim.log");
      std::remove(log.c_str());
      auto environment = session.Drives();
      for (auto& variable :
           FaultEnvironment({FAULT_SHIM, session.Roots(), call, kind, log})) {
        environment.push_back(variable);
      }
      TmuxTerminal terminal;
      ASSERT_TRUE(
          terminal.Start(TRAVIK, session.MainDirectory(), environment, kReady));
      terminal.SendKeys(session.keys());
      const TerminalEnd end = terminal.WaitForEnd(kLimit);
      const std::optional<InjectedFault> fault = ReadInjectedFault(log);
      std::remove(log.c_str());
      ASSERT_TRUE(end.ended) << function << " failed: the program did not end";
      EXPECT_TRUE(TerminalModesRestored(end.modes)) << function << ":\n"
                                                    << end.modes;
      EXPECT_TRUE(CursorBelowLastScreen(end))
          << function << ": cursor on row " << end.cursor_row
          << ScreenText(end);
      const auto problems = session.Check(session.Snapshot(), EndOf(end), fault,
                                          error_number, false);
      EXPECT_TRUE(problems.empty())
          << kind.name << " on " << function << " (call " << call << "), exit "
          << end.exit_code << ":" << Problems(problems);
      if (fault) {
        figures.Count("travik-tmux", kind.name, MoverOutcome(EndOf(end)),
                      !problems.empty());
      }
    }
  }
  std::cout << figures.Report();
}

// The console's own reads and writes (the terminal on descriptors 0 and 1)
// failed, a dozen spread over the session: with EIO a fatal stop with the
// code of the failure (160 for a write, 161 for a read); with EINTR the
// call is made again and the session ends as without it. The terminal's
// modes come back either way.
TEST(MoverTerminal, ConsoleFailuresRestoreTheTerminal) {
  MoverSession session("/tmp", "/dev/shm", MoverLayout::kSample);
  const ScratchDir logs;
  const auto calls = TracedCalls(session, {}, {0, 1});
  ASSERT_GT(calls.size(), 10u);
  constexpr std::size_t kPicks = 12;
  FaultFigures figures;
  std::vector<FaultKind> kinds = SweptFaultKinds();
  std::erase_if(kinds, [](const FaultKind& kind) {
    return kind.error_number != EIO && !kind.absorbed;
  });
  // Spread over the session, and the first key reads.
  std::set<long> picks;
  for (std::size_t pick = 0; pick < kPicks; ++pick) {
    picks.insert(calls[pick * (calls.size() - 1) / (kPicks - 1)].first);
  }
  int reads = 0;
  for (const auto& [number, function] : calls) {
    if (function == "read" && reads++ < 3) picks.insert(number);
  }
  ASSERT_GT(reads, 0);
  for (const FaultKind& kind : kinds) {
    for (const long call : picks) {
      session.Reset();
      const std::string log = logs.Join("shim.log");
      std::remove(log.c_str());
      auto environment = session.Drives();
      for (auto& variable :
           FaultEnvironment({FAULT_SHIM, {}, call, kind, log, {0, 1}})) {
        environment.push_back(variable);
      }
      TmuxTerminal terminal;
      ASSERT_TRUE(
          terminal.Start(TRAVIK, session.MainDirectory(), environment, kReady));
      terminal.SendKeys(session.keys());
      const TerminalEnd end = terminal.WaitForEnd(kLimit);
      const std::optional<InjectedFault> fault = ReadInjectedFault(log);
      std::remove(log.c_str());
      ASSERT_TRUE(end.ended) << kind.name << " on console call " << call
                             << ": the program did not end" << ScreenText(end);
      EXPECT_TRUE(TerminalModesRestored(end.modes)) << "call " << call << ":\n"
                                                    << end.modes;
      // An interrupted call is made again: the session goes on to its end.
      const auto problems = session.Check(session.Snapshot(), EndOf(end),
                                          kind.absorbed ? std::nullopt : fault,
                                          kind.error_number, false);
      EXPECT_TRUE(problems.empty())
          << kind.name << " on console call " << call << " ("
          << (fault ? fault->function : "none") << "), exit " << end.exit_code
          << ":" << Problems(problems) << ScreenText(end);
      if (fault) {
        figures.Count("travik-console", kind.name, MoverOutcome(EndOf(end)),
                      !problems.empty());
      }
    }
  }
  std::cout << figures.Report();
}

}  // namespace
}  // namespace reliability
