/*
 * Checks the ways the program can end: a runtime error, a plain stop and Ctrl-Break. These calls
 * do not return, so they run in a forked child or in the separate probe program, and the test
 * compares exit code and output. A stop writes to standard output unless SetStopOutput has
 * installed another target; RecordingStopOutput is such a target and puts each call in brackets,
 * so the text shows which calls came and in what order.
 */
#include "dos/fatal_stop.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "dos/ctrl_break.h"
#include "dos/text_file.h"
#include "tests/dos/child_process.h"
#include "tests/support/scratch_tree.h"

namespace dos {
namespace {

using dos_test::ChildResult;
using dos_test::RunInChild;

TEST(RuntimeErrorTextTest, WritesNumberAndPlaceInTheirFixedWidths) {
  const struct {
    DosError error;
    StopPlace place;
    const char* expected;
  } cases[] = {
      {DosError::kAccessDenied,
       {0x1A2B, 0x0042},
       "Runtime error 005 at 1A2B:0042."},
      {DosError::kFileNotFound,
       {0x00FF, 0x0001},
       "Runtime error 002 at 00FF:0001."},
      {DosError::kReadPastEnd, {0, 0}, "Runtime error 100 at 0000:0000."},
      {DosError::kGeneralFailure,
       {0xFFFF, 0xABCD},
       "Runtime error 162 at FFFF:ABCD."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RuntimeErrorText(c.error, c.place), c.expected);
  }
}

// The default argument is evaluated where PlaceHere is called, so it names the caller's line.
// Calling current() in the body would give the same place each time.
StopPlace PlaceHere(
    std::source_location where = std::source_location::current()) {
  return StopPlaceOf(where);
}

TEST(StopPlaceOfTest, NamesEachCallSiteByItsOwnPlace) {
  // The offset is the line number, so these two calls have to stay on separate lines. The call
  // inside the lambda shows that the segment does not change with the enclosing function.
  const StopPlace first = PlaceHere();
  const StopPlace second = PlaceHere();
  const StopPlace again = [] { return PlaceHere(); }();
  EXPECT_NE(first.offset, second.offset);
  EXPECT_EQ(first.segment, second.segment);
  EXPECT_EQ(again.segment, first.segment);
  const std::source_location here = std::source_location::current();
  EXPECT_EQ(StopPlaceOf(here).offset, StopPlaceOf(here).offset);
  EXPECT_EQ(StopPlaceOf(here).offset, here.line());
}

// Writes every call of the stop in the order it comes, to standard output.
class RecordingStopOutput : public StopOutput {
 public:
  void WriteStopText(std::string_view text) override {
    Record("[" + std::string(text) + "]");
  }
  void DropPendingKeys() override { Record("[drop]"); }
  void RestoreTerminal() override { Record("[restore]"); }

 private:
  static void Record(const std::string& text) {
    // A direct write leaves nothing in a stdio buffer, which would be lost if the process ended
    // without flushing.
    if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) std::_Exit(99);
  }
};

TEST(FatalIoStopTest, WritesTheErrorAndExitsWithItsNumber) {
  const std::source_location where = std::source_location::current();
  const ChildResult child =
      RunInChild([&] { FatalIoStop(DosError::kAccessDenied, where); });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.exit_code, 5);
  EXPECT_EQ(
      child.output,
      RuntimeErrorText(DosError::kAccessDenied, StopPlaceOf(where)) + "\r\n");
}

TEST(FatalIoStopTest, GoesThroughTheInstalledOutputAndRestoresTheTerminal) {
  const ChildResult child = RunInChild([] {
    RecordingStopOutput output;
    // The output is installed by address, so it has to live until the stop. Here it does, because
    // CheckIo does not return on an error.
    SetStopOutput(&output);
    CheckIo(DosError::kReadPastEnd);
  });
  EXPECT_EQ(child.exit_code, 100);
  // The place depends on the line of the call, so only its form is checked. No [drop] appears: an
  // I/O error leaves pending keys alone.
  EXPECT_THAT(child.output,
              ::testing::MatchesRegex(
                  "\\[Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n\\]"
                  "\\[restore\\]"));
}

TEST(FatalIoStopTest, LeavesBufferedDataUnwritten) {
  test_support::ScratchTree scratch;
  const std::string path = scratch.Join("OUT.TXT");
  const ChildResult child = RunInChild([&] {
    TextWriter writer(DosFile(::open(path.c_str(), O_RDWR | O_CREAT, 0644)));
    // The line goes into the writer's buffer and reports success. The stop then ends the process
    // without flushing, so the file is created but stays empty.
    CheckIo(writer.WriteLine("never written"));
    FatalIoStop(DosError::kDiskWriteError);
  });
  EXPECT_EQ(child.exit_code, 101);
  EXPECT_EQ(scratch.ReadFile("OUT.TXT"), "");
}

TEST(FatalIoStopTest, CheckIoPassesResultsThrough) {
  // Success returns to the caller, so no child is needed here.
  EXPECT_EQ(CheckIo(DosResult<int>(42)), 42);
  CheckIo(DosError::kOk);
}

TEST(StopProgramTest, RestoresTheTerminalAndExitsWithTheCode) {
  const ChildResult child = RunInChild([] {
    RecordingStopOutput output;
    SetStopOutput(&output);
    StopProgram(1);
  });
  EXPECT_EQ(child.exit_code, 1);
  EXPECT_EQ(child.output, "[restore]");
}

TEST(CtrlBreakTest, ActsOnlyWhenNoted) {
  const ChildResult quiet = RunInChild([] {
    // With no break noted this call returns, and the child goes on to its own exit code, 7.
    ActOnCtrlBreak();
    std::_Exit(7);
  });
  EXPECT_EQ(quiet.exit_code, 7);
  EXPECT_EQ(quiet.output, "");

  const ChildResult plain = RunInChild([] {
    NoteCtrlBreak();
    ActOnCtrlBreak();
  });
  EXPECT_EQ(plain.exit_code, 255);
  EXPECT_EQ(plain.output, "^C\r\n");

  const ChildResult hooked = RunInChild([] {
    RecordingStopOutput output;
    SetStopOutput(&output);
    NoteCtrlBreak();
    ActOnCtrlBreak();
  });
  EXPECT_EQ(hooked.exit_code, 255);
  // Pending keys go first, then the text is written, and the terminal is restored last.
  EXPECT_EQ(hooked.output, "[drop][^C\r\n][restore]");
}

ChildResult RunProbe(const std::string& mode) {
  dos_test::ChildProgram probe(DOS_STOP_PROBE, {mode});
  return probe.Finish();
}

TEST(StopProbeTest, ThePlaceIsTheSameInEveryRun) {
  // Separate processes show that the place does not vary with where a run is loaded in memory.
  const ChildResult first = RunProbe("fatal");
  const ChildResult second = RunProbe("fatal");
  const ChildResult elsewhere = RunProbe("other-fatal");
  EXPECT_EQ(first.exit_code, 5);
  EXPECT_THAT(first.output,
              ::testing::MatchesRegex(
                  "Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"));
  EXPECT_EQ(second.output, first.output);
  EXPECT_EQ(elsewhere.exit_code, 5);
  EXPECT_NE(elsewhere.output, first.output);
}

TEST(StopProbeTest, EverySignalOfCtrlBreakWakesAWaitingKeyRead) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    dos_test::ChildProgram probe(DOS_STOP_PROBE, {"break"});
    // Waiting for "ready" keeps the signal from arriving too early, when its default action could
    // still kill the probe; exited would then be false.
    ASSERT_EQ(probe.ReadUntil("ready\n"), "ready\n");
    const ChildResult result = probe.SignalUntilExit(signal_number);
    EXPECT_TRUE(result.exited) << "signal " << signal_number;
    EXPECT_EQ(result.exit_code, 255) << "signal " << signal_number;
    EXPECT_EQ(result.output, "ready\n^C\r\n") << "signal " << signal_number;
  }
}

}  // namespace
}  // namespace dos
