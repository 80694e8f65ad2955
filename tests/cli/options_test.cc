// The options of both programs: what each prints, its exit code, and that
// none of them touches a file of the BBS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/program_run.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"
#include "tests/support/tree_snapshot.h"

namespace {

using test_support::CrLfLines;
using test_support::EntryLine;

// One call of a program and all it must produce. The test runs it on the BBS from SetUp and
// compares the exit code and both outputs.
struct OptionCase {
  std::string program;  // "travik" or "ordalyn"
  std::vector<std::string> arguments;
  int exit_code;
  std::string output;  // exact, or the start of it when open_ended
  bool open_ended;
  std::string errors;
};

// Any name but "travik" selects the sorter, so a new case has to spell the name exactly.
std::string BinaryOf(const std::string& program) {
  return program == "travik" ? TRAVIK_BINARY : ORDALYN_BINARY;
}

// The same line opens the help on standard output and closes each argument error on standard
// error. A new option has to be added here once for both.
std::string Usage(const std::string& program) {
  return "Usage: " + program + " [--check | --help | --version]\n";
}

// The fixture supplies all that a normal run would work on. An option that fell through to the
// normal run would then show in the output or in the snapshot, instead of passing because there
// was nothing to do.
class OptionTest : public testing::TestWithParam<OptionCase> {
 protected:
  // A small BBS whose listing is out of order: a run of the sorter would
  // rewrite it, a run of the mover would greet.
  void SetUp() override {
    tree_.WriteFile("BBS/SFFAREA.DAT",
                    test_support::AreaRecordBytes({.directory = "C:\\FILES"}));
    tree_.WriteFile("BBS/SFNODE.DAT",
                    test_support::NodeRecordBytes("C:\\BBS\\"));
    tree_.WriteFile("BBS/SFSYSTEM.DAT",
                    test_support::SystemRecordBytes("Sysop"));
    tree_.WriteFile("FILES/SFFILES.BBS",
                    CrLfLines({EntryLine("B.ZIP", "  2 Second"),
                               EntryLine("A.ZIP", "  1 First")}));
    tree_.WriteFile("FILES/A.ZIP", "a");
    tree_.WriteFile("FILES/B.ZIP", "b");
  }
  test_support::ScratchTree tree_;
};

TEST_P(OptionTest, PrintsItsTextAndTouchesNoFile) {
  const OptionCase& option = GetParam();
  // Taken after SetUp, so it holds the listing with B.ZIP before A.ZIP; sorting it would make the
  // comparison at the end fail.
  const test_support::TreeSnapshot before =
      test_support::SnapshotTree(tree_.path());
  const cli_test::ProgramRun run =
      cli_test::RunProgram(BinaryOf(option.program), option.arguments,
                           tree_.Join("BBS"), {{"DOS_DRIVE_C", tree_.path()}});
  EXPECT_EQ(run.exit_code, option.exit_code);
  // The help and the check report go on after their first line, and the report contains paths of
  // the scratch tree, so for these only the start is fixed. The whole output is printed on failure
  // because EXPECT_TRUE would show no more than false.
  if (option.open_ended) {
    EXPECT_TRUE(run.output.starts_with(option.output)) << run.output;
  } else {
    EXPECT_EQ(run.output, option.output);
  }
  EXPECT_EQ(run.errors, option.errors);
  EXPECT_EQ(test_support::SnapshotTree(tree_.path()), before);
}

// A std::string, so that the table can join it to literals with +, which two plain literals do not
// allow. Both programs report this same version.
const std::string kVersion = TRAVIK_ORDALYN_VERSION;

// Accepted options exit with 0 and write only to standard output. Refused arguments exit with 2,
// leave standard output empty and put the message and the usage line on standard error. The
// message names the argument that does not fit: for --version --check that is the second one,
// "unexpected" rather than "unknown", and the version is not printed. An empty argument is still
// an argument and is quoted as ''.
INSTANTIATE_TEST_SUITE_P(
    BothPrograms, OptionTest,
    testing::Values(
        OptionCase{"ordalyn", {"--help"}, 0, Usage("ordalyn") + "\n", true, ""},
        OptionCase{"travik", {"--help"}, 0, Usage("travik") + "\n", true, ""},
        OptionCase{"ordalyn",
                   {"--version"},
                   0,
                   "Ordalyn " + kVersion + "\n",
                   false,
                   ""},
        OptionCase{
            "travik", {"--version"}, 0, "Travik " + kVersion + "\n", false, ""},
        OptionCase{"ordalyn", {"--check"}, 0, "Drives:\n", true, ""},
        OptionCase{"travik", {"--check"}, 0, "Drives:\n", true, ""},
        OptionCase{"ordalyn",
                   {"-h"},
                   2,
                   "",
                   false,
                   "ordalyn: unknown argument '-h'\n" + Usage("ordalyn")},
        OptionCase{"ordalyn",
                   {"/?"},
                   2,
                   "",
                   false,
                   "ordalyn: unknown argument '/?'\n" + Usage("ordalyn")},
        OptionCase{"travik",
                   {"--move"},
                   2,
                   "",
                   false,
                   "travik: unknown argument '--move'\n" + Usage("travik")},
        OptionCase{"travik",
                   {"--version", "--check"},
                   2,
                   "",
                   false,
                   "travik: unexpected argument '--check'\n" + Usage("travik")},
        OptionCase{"ordalyn",
                   {""},
                   2,
                   "",
                   false,
                   "ordalyn: unknown argument ''\n" + Usage("ordalyn")}),
    [](const testing::TestParamInfo<OptionCase>& param_info) {
      // gtest needs a unique name for each case and the program names repeat, so the index is
      // added: ordalyn_0, travik_1 and so on.
      return param_info.param.program + "_" + std::to_string(param_info.index);
    });

// The help names what a sysop sets and what the exit codes mean.
TEST(HelpTest, NamesTheSettingsAndTheExitCodes) {
  // The tree stays empty and no drive is set: the help has to work without a BBS.
  test_support::ScratchTree tree;
  for (const std::string program : {"travik", "ordalyn"}) {
    const cli_test::ProgramRun run =
        cli_test::RunProgram(BinaryOf(program), {"--help"}, tree.path(), {});
    // The last string looks for 255 at the start of a line with two spaces on either side, which
    // is an entry in the table of exit codes and not a number within a sentence.
    for (const char* word :
         {"--check", "--version", "DOS_DRIVE_X", "Exit status:", "\n  255  "}) {
      EXPECT_NE(run.output.find(word), std::string::npos) << program << word;
    }
  }
  // These two settings are asked of the mover's help only; the loop above holds what both programs
  // share.
  const cli_test::ProgramRun travik =
      cli_test::RunProgram(TRAVIK_BINARY, {"--help"}, tree.path(), {});
  EXPECT_NE(travik.output.find("TRAVIK_LOG"), std::string::npos);
  EXPECT_NE(travik.output.find("ESCDELAY"), std::string::npos);
}

}  // namespace
