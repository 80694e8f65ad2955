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

TEST(MoverSignals, CtrlBreakAtRandomMomentsOfASession) {
  MoverSession session("/tmp", "/dev/shm", MoverLayout::kManyLargeFiles);
  auto whole = std::chrono::microseconds::max();
  for (int i = 0; i < 3; ++i) {
    session.Reset();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(session.Run(TRAVIK_SCRIPTED, {}).result.exit_code, 0);
    whole =
        std::min(whole, std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start));
  }

  std::mt19937 random(977);
  std::uniform_int_distribution<long> moment(0, whole.count());
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  std::map<std::string, int> outcomes;
  for (int i = 0; i < kSignalsSent; ++i) {
    const int signal_number = kSignals[i % 4];
    session.Reset();
    const long delay = moment(random);
    std::unique_ptr<RunningProgram> program = session.Start(TRAVIK_SCRIPTED);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(program->pid(), signal_number);
    const MoverEnd end = session.Finish(*program);
    if (!end.result.exited && end.result.signal == signal_number) {
      // Sent before the program could note it: the default action ended it
      // before it touched anything.
      EXPECT_TRUE(session.Untouched())
          << strsignal(signal_number) << " after a change";
      ++outcomes["ended before start"];
      continue;
    }
    const auto problems =
        session.Check(session.Snapshot(), end, std::nullopt, 0, true);
    std::string text;
    for (const std::string& problem : problems) text += "\n  " + problem;
    EXPECT_TRUE(problems.empty())
        << strsignal(signal_number) << " after " << delay << " us, "
        << MoverOutcome(end) << text;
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
}

}  // namespace
}  // namespace reliability
