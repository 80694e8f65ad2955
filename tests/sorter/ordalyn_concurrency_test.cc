// A BBS node appends upload lines while Ordalyn sorts: every line it adds
// is in the listing at the end. strace holds each flush of the new listing
// back, so the node's line lands after Ordalyn has read the listing and
// before its last look at it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/sorter/ordalyn_run.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace {

using test_support::CrLfLines;
using test_support::EntryLine;

constexpr std::string_view kWorking = " Working on Sffiles.BBS in this dir: ";

// Every fsync waits this long: the flush of the new listing comes after the
// listing was read and before it is compared with what is on disk.
const std::vector<std::string> kHoldEachFlush = ordalyn_test::UnderStrace(
    {"-e", "trace=fsync", "-e", "inject=fsync:delay_enter=400000"});

const std::string kListing = CrLfLines(
    {"Header", EntryLine("D.ZIP", "4 Fourth"), EntryLine("C.ZIP", "3 Third"),
     EntryLine("B.ZIP", "2 Second"), EntryLine("A.ZIP", "1 First")});

// Every rename waits this long: a line the node appends then comes after
// Ordalyn's last look at the listing, and the rename is about to take the
// old file away.
const std::vector<std::string> kHoldEachRename = ordalyn_test::UnderStrace(
    {"-e", "trace=rename", "-e", "inject=rename:delay_enter=1500000"});

// The node: each time a new version of the listing is being written (a new
// scratch file beside it), it appends one more upload line, up to
// `appends` lines, `wait` after it saw the scratch file.
class UploadingNode {
 public:
  UploadingNode(const test_support::ScratchTree& tree, std::string area,
                int appends,
                std::chrono::milliseconds wait = std::chrono::milliseconds(0))
      : tree_(tree), area_(std::move(area)), appends_(appends), wait_(wait) {
    thread_ = std::thread([this] { Run(); });
  }
  ~UploadingNode() { Stop(); }
  // Ends the node; its lines can be read from then on.
  void Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void Run() {
    std::set<std::string> seen;
    while (!done_ && static_cast<int>(lines_.size()) < appends_) {
      for (const std::string& name : tree_.Names(area_)) {
        if (name.rfind(".SFFILES.BBS.", 0) != 0 || !seen.insert(name).second)
          continue;
        std::this_thread::sleep_for(wait_);
        const std::string line = EntryLine(
            "UP" + std::to_string(lines_.size()) + ".ZIP", "9 Uploaded");
        tree_.AppendFile(area_ + "/SFFILES.BBS", line + "\r\n");
        lines_.push_back(line);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  const test_support::ScratchTree& tree_;
  const std::string area_;
  const int appends_;
  const std::chrono::milliseconds wait_;
  std::vector<std::string> lines_;
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

class OrdalynConcurrencyTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "strace is missing or cannot trace here";
    std::string areas;
    for (const char* directory : {"C:\\A1", "C:\\A2"})
      areas += test_support::AreaRecordBytes({.directory = directory});
    tree_.WriteFile("BBS/SFFAREA.DAT", areas);
    tree_.WriteFile("A1/SFFILES.BBS", kListing);
    tree_.WriteFile("A2/SFFILES.BBS", kListing);
  }
  ordalyn_test::RunResult Run(
      const std::vector<std::string>& hold = kHoldEachFlush) {
    return ordalyn_test::RunOrdalyn(tree_.Join("BBS"), tree_.path(), nullptr, 0,
                                    hold);
  }
  test_support::ScratchTree tree_;
};

const std::string kSorted = CrLfLines(
    {"Header", EntryLine("A.ZIP", "1 First"), EntryLine("B.ZIP", "2 Second"),
     EntryLine("C.ZIP", "3 Third"), EntryLine("D.ZIP", "4 Fourth")});

TEST_F(OrdalynConcurrencyTest, ALineAppendedDuringTheSortIsSortedIn) {
  UploadingNode node(tree_, "A1", 1);
  const ordalyn_test::RunResult result = Run();
  node.Stop();
  ASSERT_EQ(node.lines().size(), 1u);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, std::string(kWorking) + "C:\\A1\\\n" +
                               std::string(kWorking) + "C:\\A2\\\n");
  EXPECT_EQ(tree_.ReadFile("A1/SFFILES.BBS"),
            kSorted + CrLfLines({node.lines()[0]}));
  EXPECT_EQ(tree_.Listing("A1"), "SFFILES.BBS");
}

TEST_F(OrdalynConcurrencyTest, AListingThatKeepsChangingIsLeftAsItIs) {
  UploadingNode node(tree_, "A1", 3);
  const ordalyn_test::RunResult result = Run();
  node.Stop();
  ASSERT_EQ(node.lines().size(), 3u);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            std::string(kWorking) + "C:\\A1\\\n" +
                " Sffiles.BBS kept changing, left unsorted in this dir: "
                "C:\\A1\\\n" +
                std::string(kWorking) + "C:\\A2\\\n");
  EXPECT_EQ(tree_.ReadFile("A1/SFFILES.BBS"),
            kListing + CrLfLines(node.lines()));
  EXPECT_EQ(tree_.Listing("A1"), "SFFILES.BBS");
  // The run goes on with the next area.
  EXPECT_EQ(tree_.ReadFile("A2/SFFILES.BBS"), kSorted);
}

// The line lands between the last look and the rename: the old file is
// about to go, and what the node added to it follows the new version.
TEST_F(OrdalynConcurrencyTest, ALineAppendedJustBeforeTheRenameIsKept) {
  UploadingNode node(tree_, "A1", 1, std::chrono::milliseconds(400));
  const ordalyn_test::RunResult result = Run(kHoldEachRename);
  node.Stop();
  ASSERT_EQ(node.lines().size(), 1u);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile("A1/SFFILES.BBS"),
            kSorted + CrLfLines({node.lines()[0]}));
  EXPECT_EQ(tree_.Listing("A1"), "SFFILES.BBS");
  EXPECT_EQ(tree_.ReadFile("A2/SFFILES.BBS"), kSorted);
}

}  // namespace
