// The scripted mover over a BBS on two file systems, moving files by rename
// and by block copy, with every one of its file operations failed in turn.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <tuple>

#include "tests/reliability/fault_run.h"
#include "tests/reliability/mover_session.h"

namespace reliability {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// FaultKind.
void PrintTo(const FaultKind& kind, std::ostream* out) { *out << kind.name; }

// The names become part of test names, which GoogleTest limits to letters, digits and underscores.
std::string LayoutName(MoverLayout layout) {
  switch (layout) {
    case MoverLayout::kSample:
      return "Sample";
    case MoverLayout::kManyLargeFiles:
      return "ManyLargeFiles";
    case MoverLayout::kOverwrite:
      return "Overwrite";
  }
  return "";
}

void PrintTo(MoverLayout layout, std::ostream* out) {
  *out << LayoutName(layout);
}

namespace {

// Bounds the sweep, which otherwise ends only at a run in which no fault was injected.
constexpr long kMostCalls = 5000;

std::string Problems(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += "\n  " + problem;
  return text;
}

class MoverSessionLayout : public ::testing::TestWithParam<MoverLayout> {};

TEST_P(MoverSessionLayout, WholeSessionWithoutFaults) {
  MoverSession session("/tmp", "/dev/shm", GetParam());
  const MoverEnd end = session.Run(TRAVIK_SCRIPTED, {});
  ASSERT_TRUE(end.transcript_read);
  EXPECT_EQ(end.result.exit_code, 0) << end.result.errors;
  EXPECT_EQ(end.keys_left, 0u);
  // Passing no fault holds the session to the end of an undisturbed run.
  const std::vector<std::string> problems =
      session.Check(session.Snapshot(), end, std::nullopt, 0, false);
  EXPECT_TRUE(problems.empty()) << Problems(problems);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MoverSessionLayout,
                         ::testing::Values(MoverLayout::kSample,
                                           MoverLayout::kManyLargeFiles,
                                           MoverLayout::kOverwrite),
                         [](const auto& test) {
                           return LayoutName(test.param);
                         });

class MoverFaultSweep
    : public ::testing::TestWithParam<std::tuple<MoverLayout, FaultKind>> {};

TEST_P(MoverFaultSweep, EveryFileOperationFailedInTurn) {
  const FaultKind& kind = std::get<1>(GetParam());
  const int error_number = kind.error_number;
  MoverSession session("/tmp", "/dev/shm", std::get<0>(GetParam()));
  const ScratchDir logs;
  const std::string program = "travik-" + LayoutName(std::get<0>(GetParam()));
  FaultFigures figures;
  long call = 1;
  // Each pass runs a fresh session with the next call failed. If a session makes 87 counted calls,
  // passes 1 to 87 inject a fault and pass 88 finds none and ends the sweep. For a filling disk
  // only the writes are numbered.
  for (; call <= kMostCalls; ++call) {
    session.Reset();
    const std::string log = logs.Join("shim.log");
    // The shim appends to its log, so a line left from the pass before would be taken for this
    // pass's fault and the sweep would not end.
    std::remove(log.c_str());
    const MoverEnd end = session.Run(
        TRAVIK_SCRIPTED,
        FaultEnvironment({FAULT_SHIM, session.Roots(), call, kind, log}));
    const std::optional<InjectedFault> fault = ReadInjectedFault(log);
    std::remove(log.c_str());
    // An absorbed failure is checked as if nothing had failed, but fault itself is kept, since the
    // end of the loop depends on it.
    const std::vector<std::string> problems = session.Check(
        session.Snapshot(), end, kind.absorbed ? std::nullopt : fault,
        error_number, false);
    // EXPECT rather than ASSERT, so that one broken call does not hide the results of the calls
    // after it.
    EXPECT_TRUE(problems.empty())
        << kind.name << " on call " << call
        << (fault ? " (" + fault->function + " " + fault->object + ")"
                  : std::string(" (none)"))
        << ", " << MoverOutcome(end) << ":" << Problems(problems);
    if (std::getenv("RELIABILITY_VERBOSE") != nullptr && fault) {
      std::cout << kind.name << ' ' << call << ' ' << fault->function << ' '
                << fault->object << " -> " << MoverOutcome(end) << '\n';
    }
    // Leaves only after the checks, so the last, undisturbed run is checked too, though it is not
    // counted in the figures.
    if (!fault) break;
    figures.Count(program, kind.name, MoverOutcome(end), !problems.empty());
  }
  EXPECT_LT(call, kMostCalls) << "the run never ran out of operations";
  // Without this a sweep in which the shim injected nothing would stop at its first pass and
  // succeed.
  EXPECT_GT(figures.injected(), 3);
  std::cout << figures.Report();
}

INSTANTIATE_TEST_SUITE_P(
    Errnos, MoverFaultSweep,
    ::testing::Combine(::testing::Values(MoverLayout::kSample,
                                         MoverLayout::kOverwrite),
                       ::testing::ValuesIn(SweptFaultKinds())),
    [](const auto& test) {
      const FaultKind& kind = std::get<1>(test.param);
      // The kind's own name, "disk fills", has a space, which a test name may not contain. Other
      // kinds give names such as "SampleEIO".
      return LayoutName(std::get<0>(test.param)) +
             (kind.disk_fills ? std::string("DiskFills") : kind.name);
    });

}  // namespace
}  // namespace reliability
