// Ctrl-Break (SIGINT, SIGTERM, SIGHUP, SIGQUIT) sent to the scripted mover
// at random moments of a session that copies fifty files across file
// systems: the run ends with "^C" and exit code 255 (or completes first),
// and no file or line is lost.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "tests/reliability/mover_session.h"
#include "tests/reliability/program_run.h"

namespace reliability {
namespace {

constexpr int kSignalsSent = 24;

int FilesCopied(const MoverSession& session) {
  int copied = 0;
  const std::string prefix = session.areas()[2].directory + "/LARGE";
  for (const auto& [key, state] : session.Snapshot()) {
    if (key.starts_with(prefix)) ++copied;
  }
  return copied;
}

// How long the mover runs with its handlers in place (the shortest of
// three whole sessions, from the moment it catches SIGINT).
std::chrono::microseconds HandledPartOfASession(MoverSession& session) {
  auto shortest = std::chrono::microseconds::max();
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<RunningProgram> program = session.Start(TRAVIK_SCRIPTED);
    if (!WaitUntilCaught(program->pid(), SIGINT, std::chrono::seconds(10))) {
      ADD_FAILURE() << "the mover never caught SIGINT";
      return {};
    }
    const auto caught = std::chrono::steady_clock::now();
    const MoverEnd end = session.Finish(*program);
    EXPECT_EQ(end.result.exit_code, 0);
    shortest = std::min(shortest,
                        std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - caught));
    session.Reset();
  }
  return shortest;
}

TEST(MoverSignals, CtrlBreakAtRandomMomentsOfASession) {
  MoverSession session("/tmp", "/dev/shm", MoverLayout::kManyLargeFiles);
  const std::chrono::microseconds handled = HandledPartOfASession(session);
  ASSERT_GT(handled.count(), 0);

  std::mt19937 random(977);
  // The last quarter is the program's way out (a sanitizer build's leak
  // check at exit takes long), where a signal has nothing left to stop.
  std::uniform_int_distribution<long> moment(0, handled.count() * 3 / 4);
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  std::map<std::string, int> outcomes;
  int landed = 0;
  for (int i = 0; i < kSignalsSent; ++i) {
    const int signal_number = kSignals[i % 4];
    session.Reset();
    const long delay = moment(random);
    std::unique_ptr<RunningProgram> program = session.Start(TRAVIK_SCRIPTED);
    // The moment counts from when the mover handles the signal: one sent
    // earlier only tests the system's default action.
    ASSERT_TRUE(WaitUntilCaught(program->pid(), signal_number,
                                std::chrono::seconds(10)));
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(program->pid(), signal_number);
    const MoverEnd end = session.Finish(*program);
    const auto problems =
        session.Check(session.Snapshot(), end, std::nullopt, 0, true);
    std::string text;
    for (const std::string& problem : problems) text += "\n  " + problem;
    EXPECT_TRUE(problems.empty())
        << strsignal(signal_number) << " after " << delay << " us, "
        << MoverOutcome(end) << text;
    if (end.result.exit_code == 255) ++landed;
    ++outcomes[end.result.exit_code == 255
                   ? "ctrl-break with " + std::to_string(FilesCopied(session)) +
                         " of 50 copied"
                   : MoverOutcome(end)];
  }
  std::cout << "RELIABILITY signals travik-scripted sent=" << kSignalsSent
            << " (";
  const char* separator = "";
  for (const auto& [outcome, count] : outcomes) {
    std::cout << separator << outcome << ": " << count;
    separator = ", ";
  }
  std::cout << ")\n";
  // Most signals must come while the mover runs and be acted on; a test
  // whose signals all came too late would prove nothing.
  EXPECT_GT(landed, kSignalsSent / 2)
      << "only " << landed << " of " << kSignalsSent
      << " signals ended the session";
}

}  // namespace
}  // namespace reliability
