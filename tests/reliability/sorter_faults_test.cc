// Ordalyn over a sample BBS with every one of its file operations failed in
// turn, with EIO, ENOSPC and EACCES, until a run has no fault left to take.
#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <map>
#include <set>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/program_run.h"
#include "tests/reliability/sorter_invariants.h"

namespace reliability {

// Stands outside the unnamed namespace, where gtest's argument-dependent lookup would not find it.
void PrintTo(const FaultKind& kind, std::ostream* out) { *out << kind.name; }

namespace {

// Bounds a sweep whose runs keep taking faults; a sweep normally ends by itself at the first run
// that takes none.
constexpr long kMostCalls = 5000;

class SorterFaultSweep : public ::testing::TestWithParam<FaultKind> {};

// Run number n fails the nth file operation, so raising call by one each time walks the fault
// through the whole run. Each run starts from a fresh copy of the pristine tree and is judged by
// CheckSorterRun against the snapshot of that tree.
TEST_P(SorterFaultSweep, EveryFileOperationFailedInTurn) {
  const FaultKind& kind = GetParam();
  const int error_number = kind.error_number;
  ScratchDir scratch;
  const std::string pristine = scratch.Join("pristine");
  const std::string run = scratch.Join("run");
  const SorterTree tree = WriteSampleSorterTree(pristine);
  // Taken from pristine but compared with snapshots of run; this works because the snapshots are
  // keyed by paths relative to their root.
  const TreeSnapshot before = Snapshot(pristine);

  FaultFigures figures;
  long call = 1;
  for (; call <= kMostCalls; ++call) {
    RemoveTree(run);
    CopyTree(pristine, run);
    const std::string log = scratch.Join("shim.log");
    // The log must go before each run: one left from the previous call would pass for a fault of
    // this run, and the sweep could not see that the operations had run out.
    RemoveTree(log);
    ProgramLaunch launch{ORDALYN_BINARY,
                         {},
                         run + "/" + tree.main_directory,
                         DriveEnvironment(tree, run)};
    for (auto& variable :
         FaultEnvironment({FAULT_SHIM, {run}, call, kind, log})) {
      launch.environment.push_back(variable);
    }
    const ProgramResult result = RunProgram(launch);
    const std::optional<InjectedFault> fault = ReadInjectedFault(log);
    // An absorbed failure is checked as no failure: the run must complete.
    const std::vector<std::string> problems = CheckSorterRun(
        tree, before, Snapshot(run), result,
        kind.absorbed ? std::nullopt : fault, error_number, false);
    for (const std::string& problem : problems) {
      ADD_FAILURE() << kind.name << " on call " << call
                    << (fault
                            ? " (" + fault->function + " " + fault->object + ")"
                            : std::string(" (none)"))
                    << ": " << problem;
    }
    // Looks at the fault as logged, even for an absorbed kind. No fault means that call lies
    // beyond the run's last operation; that undisturbed run has already been checked above, and it
    // is left out of the figures.
    if (!fault) break;
    figures.Count("ordalyn", kind.name, SorterOutcome(result),
                  !problems.empty());
  }
  EXPECT_LT(call, kMostCalls) << "the run never ran out of operations";
  // Without this, a shim that never took effect would end the loop at the first call and the sweep
  // would pass with nothing tested.
  EXPECT_GT(figures.injected(), 3);
  std::cout << figures.Report();
}

// Every console write of a run failed in turn: the stop comes at once, with
// the code of the failure, before the next listing is touched.
class SorterConsoleSweep : public ::testing::TestWithParam<FaultKind> {};

TEST_P(SorterConsoleSweep, EveryConsoleWriteFailedInTurn) {
  const FaultKind& kind = GetParam();
  ScratchDir scratch;
  const std::string pristine = scratch.Join("pristine");
  const std::string run = scratch.Join("run");
  const SorterTree tree = WriteSampleSorterTree(pristine);
  const TreeSnapshot before = Snapshot(pristine);
  FaultFigures figures;
  for (long call = 1; call <= kMostCalls; ++call) {
    RemoveTree(run);
    CopyTree(pristine, run);
    const std::string log = scratch.Join("shim.log");
    RemoveTree(log);
    ProgramLaunch launch{ORDALYN_BINARY,
                         {},
                         run + "/" + tree.main_directory,
                         DriveEnvironment(tree, run)};
    // Here the list of directories is empty and the last member names descriptor 1, standard
    // output, so that call counts console writes and not operations on the tree.
    for (auto& variable :
         FaultEnvironment({FAULT_SHIM, {}, call, kind, log, {1}})) {
      launch.environment.push_back(variable);
    }
    const ProgramResult result = RunProgram(launch);
    const std::optional<InjectedFault> fault = ReadInjectedFault(log);
    const std::vector<std::string> problems = CheckSorterRun(
        tree, before, Snapshot(run), result,
        kind.absorbed ? std::nullopt : fault, kind.error_number, false);
    for (const std::string& problem : problems) {
      ADD_FAILURE() << kind.name << " on console write " << call << ": "
                    << problem;
    }
    // The first run that takes no fault has written its whole output undisturbed, which ends the
    // sweep.
    if (!fault) break;
    figures.Count("ordalyn-console", kind.name, SorterOutcome(result),
                  !problems.empty());
  }
  EXPECT_GT(figures.injected(), 3);
  std::cout << figures.Report();
}

// The place in "Runtime error NNN at SSSS:OOOO." names the failed operation:
// the same failure gives the same place in every run, and failures at
// different operations give different places.
TEST(SorterFaultPlace, SameInEveryRunDifferentPerOperation) {
  ScratchDir scratch;
  const std::string pristine = scratch.Join("pristine");
  const std::string run = scratch.Join("run");
  const SorterTree tree = WriteSampleSorterTree(pristine);
  std::map<std::string, std::set<std::string>> places_by_function;
  for (long call = 1; call <= 40; ++call) {
    // A set, so two runs that stop with the same line leave one element, and a place that varies
    // between runs leaves two.
    std::set<std::string> messages;
    std::string function;
    for (int repeat = 0; repeat < 2; ++repeat) {
      RemoveTree(run);
      CopyTree(pristine, run);
      const std::string log = scratch.Join("shim.log");
      RemoveTree(log);
      ProgramLaunch launch{ORDALYN_BINARY,
                           {},
                           run + "/" + tree.main_directory,
                           DriveEnvironment(tree, run)};
      for (auto& variable : FaultEnvironment(
               {FAULT_SHIM, {run}, call, SweptFaultKinds().front(), log})) {
        launch.environment.push_back(variable);
      }
      const ProgramResult result = RunProgram(launch);
      const std::vector<std::string> lines = OutputLines(result.output);
      // The run took no fault or did not stop on it, so there is no place to record. When this
      // happens on the first repeat, messages stays empty and the call is skipped below.
      if (lines.empty() || !RuntimeErrorNumber(lines.back())) break;
      messages.insert(lines.back());
      function = ReadInjectedFault(log)->function;
    }
    if (messages.empty()) continue;
    EXPECT_EQ(messages.size(), 1u)
        << "call " << call << " stopped at different places";
    // Several calls of one function may add several places, since the same function can fail at
    // different points of the run.
    places_by_function[function].insert(*messages.begin());
  }
  // Merges the places of all functions; a place shared by two functions counts once. Stops of
  // write at A and B and of rename at C give 3 places for 2 functions, which passes; if both
  // functions stopped only at A, 1 place for 2 functions would fail.
  std::set<std::string> places;
  for (const auto& [function, messages] : places_by_function) {
    places.insert(messages.begin(), messages.end());
  }
  // Reads, writes, closes, renames... stop at places of their own.
  EXPECT_GE(places.size(), places_by_function.size());
}

// A pipe does not fill: one failed write each.
std::vector<FaultKind> ConsoleFaultKinds() {
  std::vector<FaultKind> kinds = SweptFaultKinds();
  std::erase_if(kinds, [](const FaultKind& kind) { return kind.disk_fills; });
  return kinds;
}

INSTANTIATE_TEST_SUITE_P(Errnos, SorterConsoleSweep,
                         ::testing::ValuesIn(ConsoleFaultKinds()),
                         [](const auto& test) { return test.param.name; });

INSTANTIATE_TEST_SUITE_P(Errnos, SorterFaultSweep,
                         ::testing::ValuesIn(SweptFaultKinds()),
                         [](const auto& test) {
                           // gtest needs test names that are unique within the suite, so the kind
                           // that fills the disk gets a name of its own here; the console sweep
                           // has no such kind and uses the plain names.
                           return test.param.disk_fills
                                      ? std::string("DiskFills")
                                      : test.param.name;
                         });

}  // namespace
}  // namespace reliability
