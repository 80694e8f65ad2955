// Every syscall the programs make on the BBS tree failed at its k-th call
// by strace, with EIO, ENOSPC, EACCES and EINTR: Ordalyn over the sample
// BBS, the scripted Travik renaming, copying across file systems and
// overwriting. The calls come from a traced run of the same program on the
// same tree; a syscall with more calls than STRACE_SWEEP_CALLS (default 12)
// has that many of them failed, spread from its first call to its last.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/mover_session.h"
#include "tests/reliability/program_run.h"
#include "tests/reliability/sorter_invariants.h"
#include "tests/reliability/strace_run.h"

namespace reliability {

void PrintTo(const FaultKind& kind, std::ostream* out) { *out << kind.name; }

namespace {

std::size_t CallsPerSyscall() {
  const char* text = std::getenv("STRACE_SWEEP_CALLS");
  return text != nullptr ? std::strtoul(text, nullptr, 10) : 12;
}

std::string Where(const InjectedFault& fault) {
  return fault.function + " #" + std::to_string(fault.call_number) + " on " +
         fault.object;
}

std::string Problems(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += "\n  " + problem;
  return text;
}

// A problem that leaves a file where no listing of its area names it.
bool LeavesAFileUnlisted(const std::vector<std::string>& problems) {
  for (const std::string& problem : problems) {
    if (problem.find("is not in its listing") != std::string::npos ||
        problem.starts_with("no listing holds")) {
      return true;
    }
  }
  return false;
}

// What strace failed in the run of `call`; a call the run never reached
// is a failure of the sweep (the run went another way than the traced one).
std::optional<InjectedFault> FailedCall(const FaultKind& kind,
                                        const TracedCall& call,
                                        const std::string& log) {
  std::optional<InjectedFault> fault = ReadStraceInjection(log);
  if (!fault) {
    ADD_FAILURE() << kind.name << ": " << call.syscall << " #" << call.number
                  << " on " << call.object << " was never reached";
  }
  return fault;
}

// Every broken invariant of a run as a test failure, and with
// RELIABILITY_VERBOSE every failed call with the run's end.
void Judge(const FaultKind& kind, const InjectedFault& fault,
           const std::string& outcome,
           const std::vector<std::string>& problems) {
  EXPECT_TRUE(problems.empty()) << kind.name << " on " << Where(fault) << ", "
                                << outcome << ":" << Problems(problems);
  if (std::getenv("RELIABILITY_VERBOSE") != nullptr) {
    std::cout << kind.name << ' ' << Where(fault) << " -> " << outcome << '\n';
  }
}

// The calls of a kind's sweep; EINTR only where a signal can come.
std::vector<TracedCall> ChosenCalls(const std::vector<TracedCall>& calls,
                                    const FaultKind& kind) {
  std::vector<TracedCall> chosen;
  for (auto& [syscall, list] : CallsToFail(calls, CallsPerSyscall())) {
    if (kind.absorbed && !MayBeInterrupted(syscall)) continue;
    chosen.insert(chosen.end(), list.begin(), list.end());
  }
  return chosen;
}

class SorterSyscallSweep : public ::testing::TestWithParam<FaultKind> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kStrace))
      GTEST_SKIP() << "strace is not installed";
  }
};

TEST_P(SorterSyscallSweep, EverySyscallFailedInTurn) {
  const FaultKind& kind = GetParam();
  ScratchDir scratch;
  const std::string pristine = scratch.Join("pristine");
  const std::string run = scratch.Join("run");
  const std::string log = scratch.Join("strace.log");
  const SorterTree tree = WriteSampleSorterTree(pristine);
  const TreeSnapshot before = Snapshot(pristine);
  auto run_once = [&](std::vector<std::string> arguments) {
    RemoveTree(run);
    CopyTree(pristine, run);
    arguments.push_back(ORDALYN_BINARY);
    return RunProgram({kStrace, arguments, run + "/" + tree.main_directory,
                       DriveEnvironment(tree, run)});
  };
  ASSERT_EQ(run_once(StraceArguments(log)).exit_code, 0);
  const std::vector<TracedCall> calls = CallsOnTree(log, {run});
  ASSERT_FALSE(calls.empty());

  FaultFigures figures;
  for (const TracedCall& call : ChosenCalls(calls, kind)) {
    const ProgramResult result =
        run_once(StraceArguments(log, call.syscall, kind.name, call.number));
    const std::optional<InjectedFault> fault = FailedCall(kind, call, log);
    if (!fault) continue;
    const std::vector<std::string> problems = CheckSorterRun(
        tree, before, Snapshot(run), result,
        kind.absorbed ? std::nullopt : fault, kind.error_number, false);
    Judge(kind, *fault, SorterOutcome(result), problems);
    figures.Count("ordalyn-syscalls", kind.name, SorterOutcome(result),
                  !problems.empty());
  }
  EXPECT_GT(figures.injected(), 3);
  std::cout << figures.Report();
}

INSTANTIATE_TEST_SUITE_P(Errnos, SorterSyscallSweep,
                         ::testing::ValuesIn(SyscallFaultKinds()),
                         [](const auto& test) { return test.param.name; });

std::string LayoutName(MoverLayout layout) {
  return layout == MoverLayout::kSample ? "Sample" : "Overwrite";
}

class MoverSyscallSweep
    : public ::testing::TestWithParam<std::tuple<MoverLayout, FaultKind>> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kStrace))
      GTEST_SKIP() << "strace is not installed";
  }
};

TEST_P(MoverSyscallSweep, EverySyscallFailedInTurn) {
  const MoverLayout layout = std::get<0>(GetParam());
  const FaultKind& kind = std::get<1>(GetParam());
  MoverSession session("/tmp", "/dev/shm", layout);
  const ScratchDir logs;
  const std::string log = logs.Join("strace.log");
  auto run_once = [&](std::vector<std::string> arguments) {
    session.Reset();
    arguments.push_back(TRAVIK_SCRIPTED);
    return session.Run(kStrace, {}, arguments);
  };
  ASSERT_EQ(run_once(StraceArguments(log)).result.exit_code, 0);
  const std::vector<TracedCall> calls = CallsOnTree(log, session.Roots());
  ASSERT_FALSE(calls.empty());

  const std::string program = "travik-" + LayoutName(layout) + "-syscalls";
  FaultFigures figures;
  long unlisted = 0;
  for (const TracedCall& call : ChosenCalls(calls, kind)) {
    const MoverEnd end =
        run_once(StraceArguments(log, call.syscall, kind.name, call.number));
    const std::optional<InjectedFault> fault = FailedCall(kind, call, log);
    if (!fault) continue;
    const std::vector<std::string> problems = session.Check(
        session.Snapshot(), end, kind.absorbed ? std::nullopt : fault,
        kind.error_number, false);
    Judge(kind, *fault, MoverOutcome(end), problems);
    if (LeavesAFileUnlisted(problems)) ++unlisted;
    figures.Count(program, kind.name, MoverOutcome(end), !problems.empty());
  }
  EXPECT_GT(figures.injected(), 3);
  std::cout << figures.Report();
  std::cout << "RELIABILITY unlisted " << program << ' ' << kind.name
            << " runs=" << figures.injected() << " unlisted=" << unlisted
            << '\n';
}

INSTANTIATE_TEST_SUITE_P(
    Errnos, MoverSyscallSweep,
    ::testing::Combine(::testing::Values(MoverLayout::kSample,
                                         MoverLayout::kOverwrite),
                       ::testing::ValuesIn(SyscallFaultKinds())),
    [](const auto& test) {
      return LayoutName(std::get<0>(test.param)) + std::get<1>(test.param).name;
    });

}  // namespace
}  // namespace reliability
