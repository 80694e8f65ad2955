// Host names in UTF-8, as DOSBox-X and DOSBox Staging keep them: an area
// whose directory and files carry code page 437 letters in their DOS names
// is found, and a file moved out of it keeps its host name exactly, whether
// it is renamed or copied to another file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/mover/bbs_tree.h"
#include "tests/mover/flow_keys.h"
#include "tests/support/bbs_records.h"

namespace mover_test {
namespace {

using test_support::CrLfLines;
using test_support::EntryLine;

// "MÜSIK" and "CAFÉ.ZIP": code page 437 bytes in the BBS's files, UTF-8 on
// the host.
const std::string kMusikDos = "M\x9ASIK";
const std::string kMusikHost = "M\u00DCSIK";
const std::string kCafeDos = "CAF\x90.ZIP";
const std::string kCafeHost = "CAF\u00C9.ZIP";
const std::string kCafe = EntryLine(kCafeDos, " 01-02-95  Caf\x82 music");
const std::string kTrack = EntryLine("TRACK.MOD", " 01-03-95  A module");

class Utf8Names : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const std::string target_drive = GetParam();
    if (target_drive == "E") {
      if (!std::filesystem::is_directory("/dev/shm")) {
        GTEST_SKIP() << "no /dev/shm for a second file system";
      }
      tree_.AddDrive('E', "/dev/shm");
    }
    target_ = target_drive + ":\\UTILS";
    tree_.WriteAreaFile({{"Music", "C:\\FILES\\" + kMusikDos, 0, false},
                         {"Utilities", target_}});
    source_host_ = "C:\\FILES\\" + kMusikHost;
    tree_.WriteFile(source_host_ + "\\SFFILES.BBS",
                    CrLfLines({"Music", kCafe, kTrack}));
    tree_.WriteFile(source_host_ + "\\" + kCafeHost, "cafe bytes");
    tree_.WriteFile(source_host_ + "\\TRACK.MOD", "track bytes");
    tree_.WriteFile(target_ + "\\SFFILES.BBS", CrLfLines({"Utilities"}));
  }
  BbsTree tree_;
  std::string target_;
  std::string source_host_;
};

TEST_P(Utf8Names, AreFoundAndKeptByAMove) {
  // Source Music, mark CAFÉ.ZIP, target Utilities, leave, end.
  const RunResult run = tree_.Run(KeyScript({Keys::Enter}) + PickItem(1) +
                                  MarkItems({1}) + PickItem(2) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile(target_ + "\\" + kCafeHost), "cafe bytes");
  EXPECT_EQ(tree_.Names(target_),
            (std::vector<std::string>{kCafeHost, "SFFILES.BBS"}));
  EXPECT_EQ(tree_.ReadFile(target_ + "\\SFFILES.BBS"),
            CrLfLines({"Utilities", kCafe}));
  EXPECT_EQ(tree_.Names(source_host_),
            (std::vector<std::string>{"SFFILES.BBS", "TRACK.MOD"}));
  EXPECT_EQ(tree_.ReadFile(source_host_ + "\\SFFILES.BBS"),
            CrLfLines({"Music", kTrack}));
}

INSTANTIATE_TEST_SUITE_P(RenamedOrCopied, Utf8Names,
                         ::testing::Values("C", "E"));

}  // namespace
}  // namespace mover_test
