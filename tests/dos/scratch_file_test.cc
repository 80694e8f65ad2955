// Scratch files say which program and process made them; a program that
// makes one removes those that dead processes left in the directory.
#include "dos/scratch_file.h"

#include <errno.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/scratch_tree.h"

namespace dos {
namespace {

// The number of a process that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and buffered output that the child inherited from the test
  // program.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Reaping matters: until waitpid has collected it, an ended child still occupies its process
  // number and would look alive to a check by number.
  return child;
}

// An entry name and what ParseScratchName should make of it; pid is 0 wherever the name yields no
// process.
struct NameCase {
  const char* name;
  std::string entry;
  ScratchNameKind kind;
  pid_t pid;
};

class ParseScratchNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ParseScratchNameTest, TellsScratchFilesFromOthers) {
  const ScratchNameInfo info = ParseScratchName(GetParam().entry);
  EXPECT_EQ(info.kind, GetParam().kind);
  EXPECT_EQ(info.pid, GetParam().pid);
}

// The full form is a dot, the file name, the program, a hyphen, the process number and a tail of
// six letters or digits. Thus ".SFFILES.BBS.ordalyn-4711.Xq3zPa" gives process 4711, while the
// five characters of "Xq3zP" are too few. The older form has no program or number, and is accepted
// for SFFILES.BBS but not for the longer averylongname.config.
INSTANTIATE_TEST_SUITE_P(
    Names, ParseScratchNameTest,
    testing::Values(
        NameCase{"OfProcess", ".SFFILES.BBS.ordalyn-4711.Xq3zPa",
                 ScratchNameKind::kOfProcess, 4711},
        NameCase{"OfProcessCopy", ".game.zip.travik-12.abcDEF",
                 ScratchNameKind::kOfProcess, 12},
        NameCase{"OlderListingForm", ".SFFILES.BBS.Xq3zPa",
                 ScratchNameKind::kWithoutProcess, 0},
        NameCase{"OlderCopyForm", ".FILE.ZIP.a1B2c3",
                 ScratchNameKind::kWithoutProcess, 0},
        NameCase{"SetAsideFile", "GAME.ZIP.travik-replaced",
                 ScratchNameKind::kNotScratch, 0},
        NameCase{"Listing", "SFFILES.BBS", ScratchNameKind::kNotScratch, 0},
        NameCase{"HiddenFileOfAnotherKind", ".bash_history",
                 ScratchNameKind::kNotScratch, 0},
        NameCase{"TailTooShort", ".SFFILES.BBS.Xq3zP",
                 ScratchNameKind::kNotScratch, 0},
        NameCase{"TailNotAlphanumeric", ".SFFILES.BBS.Xq3z-a",
                 ScratchNameKind::kNotScratch, 0},
        NameCase{"NoNameBeforeTheMaker", "..ordalyn-4711.Xq3zPa",
                 ScratchNameKind::kNotScratch, 0},
        NameCase{"ZeroIsNoProcess", ".SFFILES.BBS.ordalyn-0.Xq3zPa",
                 ScratchNameKind::kNotScratch, 0},
        NameCase{"LongNameWithoutProcess", ".averylongname.config.Xq3zPa",
                 ScratchNameKind::kNotScratch, 0}),
    [](const testing::TestParamInfo<NameCase>& case_info) {
      return std::string(case_info.param.name);
    });

TEST(ScratchFileTest, NamesTheFileProgramAndProcess) {
  test_support::ScratchTree tree;
  auto scratch = CreateScratchFile(tree.Join("SFFILES.BBS"));
  ASSERT_TRUE(scratch.ok());
  // The maker's part is this test program's name followed by its own process number.
  const std::string prefix = tree.Join(".SFFILES.BBS.scratch_file_test-") +
                             std::to_string(::getpid()) + ".";
  EXPECT_THAT(scratch.value().host_path, testing::StartsWith(prefix));
  // The six further characters are the varying tail.
  EXPECT_EQ(scratch.value().host_path.size(), prefix.size() + 6);
  EXPECT_TRUE(scratch.value().file.is_open());
  // ParseScratchName takes a bare entry name, so the directory and its slash are cut off first.
  EXPECT_EQ(
      ParseScratchName(scratch.value().host_path.substr(tree.path().size() + 1))
          .pid,
      ::getpid());
}

TEST(ScratchFileTest, CreatingOneRemovesThoseOfEndedProcessesOnly) {
  test_support::ScratchTree tree;
  const std::string ended = std::to_string(EndedProcess());
  // The parent is still running during the test, so its number stands for a living maker whose
  // file must stay.
  const std::string parent = std::to_string(::getppid());
  for (const std::string& name :
       {".SFFILES.BBS.ordalyn-" + ended + ".Ab12Cd",
        ".GAME.ZIP.travik-" + ended + ".Ef34Gh",
        ".SFFILES.BBS.ordalyn-" + parent + ".Ij56Kl",
        std::string(".SFFILES.BBS.Mn78Op"), std::string(".GAME.ZIP.Qr90St"),
        std::string("GAME.ZIP.travik-replaced"), std::string(".profile"),
        std::string("SFFILES.BBS")}) {
    tree.WriteFile(name, "x");
  }
  // The same kind of leftover one level down, to show that the cleaning does not descend.
  tree.WriteFile("OTHER/.SFFILES.BBS.ordalyn-" + ended + ".Uv12Wx", "x");
  auto scratch = CreateScratchFile(tree.Join("SFFILES.BBS"));
  ASSERT_TRUE(scratch.ok());
  std::set<std::string> names = tree.Names();
  // The tail of the new file's name cannot be known in advance, so it is taken out before the
  // exact comparison.
  names.erase(scratch.value().host_path.substr(tree.path().size() + 1));
  // Four files are gone: the two of the ended process and the two in the older form, which name no
  // process that could still be using them.
  EXPECT_EQ(names,
            (std::set<std::string>{".SFFILES.BBS.ordalyn-" + parent + ".Ij56Kl",
                                   "GAME.ZIP.travik-replaced", ".profile",
                                   "OTHER", "SFFILES.BBS"}));
  // Only the directory of the new scratch file is cleaned.
  EXPECT_EQ(tree.Names("OTHER").size(), 1u);
}

TEST(ScratchFileTest, AMissingDirectoryIsAPathNotFound) {
  test_support::ScratchTree tree;
  // The error comes back as a result; there is neither a directory to clean nor one to create the
  // file in.
  EXPECT_EQ(CreateScratchFile(tree.Join("NODIR/SFFILES.BBS")).error(),
            DosError::kPathNotFound);
}

}  // namespace
}  // namespace dos
