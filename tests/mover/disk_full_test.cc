// A disk that fills during a copy: "+ Disk write error", exit code 1, and
// no file or listing line lost or claimed. Drive E: is a small tmpfs that
// the test mounts (as root); without the rights to mount, the tests skip.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/mover/bbs_tree.h"
#include "tests/mover/flow_keys.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace mover_test {
namespace {

using test_support::CrLfLines;
using test_support::EntryLine;

const std::string kDoom = EntryLine("DOOM.ZIP", " small");
const std::string kQuake = EntryLine("QUAKE.ZIP", " too big for the disk");
const std::string kPkzip = EntryLine("PKZIP.EXE", " archiver");
constexpr const char* kGamesListing = "C:\\FILES\\GAMES\\SFFILES.BBS";
constexpr const char* kTargetListing = "E:\\UTILS\\SFFILES.BBS";

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/travik-small-disk-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mount_point_ = pattern;
    if (mount("tmpfs", mount_point_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      rmdir(mount_point_.c_str());
      mount_point_.clear();
      GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    tree_ = std::make_unique<BbsTree>();
    tree_->AddDrive('E', mount_point_);
    tree_->WriteAreaFile(
        {{"Games", "C:\\FILES\\GAMES"}, {"Utilities", "E:\\UTILS"}});
    tree_->WriteFile(kGamesListing, CrLfLines({"Games", kDoom, kQuake}));
    tree_->WriteFile(kTargetListing, CrLfLines({"Utilities", kPkzip}));
    tree_->WriteFile("E:\\UTILS\\PKZIP.EXE", "pkzip");
    tree_->WriteFile("C:\\FILES\\GAMES\\DOOM.ZIP", "doom");
    big_ = std::string(200'000, 'q');
    tree_->WriteFile("C:\\FILES\\GAMES\\QUAKE.ZIP", big_);
  }
  void TearDown() override {
    tree_.reset();
    if (!mount_point_.empty()) {
      umount(mount_point_.c_str());
      rmdir(mount_point_.c_str());
    }
  }
  void ExpectStoppedWithDiskWriteError(const RunResult& run) {
    EXPECT_EQ(run.exit_code, 1);
    ASSERT_TRUE(run.transcript_read);
    // Written at the cursor: after the overwrite question it wraps.
    std::string screen_text;
    for (int row = 1; row <= 25; ++row) {
      screen_text += run.transcript.last_screen.Row(row);
    }
    EXPECT_NE(screen_text.find("+ Disk write error"), std::string::npos)
        << run.transcript.last_screen.Dump();
    EXPECT_EQ(tree_->ReadFile("C:\\FILES\\GAMES\\QUAKE.ZIP"), big_);
    // The source listing is not written back by a stop.
    EXPECT_EQ(tree_->ReadFile(kGamesListing),
              CrLfLines({"Games", kDoom, kQuake}));
  }

  std::string mount_point_;
  std::unique_ptr<BbsTree> tree_;
  std::string big_;
};

TEST_F(FullDisk, CopyThatDoesNotFitLeavesNoPartialTarget) {
  const test_support::ScratchTree log_directory;
  const std::string log = log_directory.Join("moves.log");
  const RunResult run = tree_->Run(
      KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1, 2}) + PickItem(2),
      {.environment = {"TRAVIK_LOG=" + log}});
  ExpectStoppedWithDiskWriteError(run);
  // The file the stop left in the source is in the move log as well.
  const std::string written = test_support::ReadHostFile(log);
  EXPECT_TRUE(std::regex_match(
      written,
      std::regex(
          R"([-0-9]{10} [:0-9]{8}\tC:\\FILES\\GAMES\\\tE:\\UTILS\\\tDOOM\.ZIP\tcopy\n)"
          R"([-0-9]{10} [:0-9]{8}\tC:\\FILES\\GAMES\\\tE:\\UTILS\\\tQUAKE\.ZIP\tfailed\tDOS error 101\n)")))
      << written;
  // DOOM arrived and is listed; QUAKE did neither.
  EXPECT_EQ(tree_->Names("E:\\UTILS"),
            (std::vector<std::string>{"DOOM.ZIP", "PKZIP.EXE", "SFFILES.BBS"}));
  EXPECT_EQ(tree_->ReadFile("E:\\UTILS\\DOOM.ZIP"), "doom");
  EXPECT_FALSE(tree_->Exists("C:\\FILES\\GAMES\\DOOM.ZIP"));
  EXPECT_EQ(tree_->ReadFile(kTargetListing),
            CrLfLines({"Utilities", kPkzip, kDoom}));
}

TEST_F(FullDisk, OldTargetKeepsItsContent) {
  tree_->WriteFile("E:\\UTILS\\QUAKE.ZIP", "old quake");
  const RunResult run = tree_->Run(KeyScript({Keys::Enter}) + PickItem(1) +
                                   MarkItems({2}) + PickItem(2) + "y");
  ExpectStoppedWithDiskWriteError(run);
  EXPECT_EQ(tree_->ReadFile("E:\\UTILS\\QUAKE.ZIP"), "old quake");
  EXPECT_EQ(
      tree_->Names("E:\\UTILS"),
      (std::vector<std::string>{"PKZIP.EXE", "QUAKE.ZIP", "SFFILES.BBS"}));
  EXPECT_EQ(tree_->ReadFile(kTargetListing), CrLfLines({"Utilities", kPkzip}));
}

}  // namespace
}  // namespace mover_test
