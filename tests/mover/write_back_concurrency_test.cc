// A BBS node (or the sorter) changes the source listing while Travik holds
// the area: every line the other writer added is in the listing after the
// write-back. strace holds each flush of the new listing back, so the other
// writer acts after Travik has read the listing and before its last look
// at it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/mover/bbs_tree.h"
#include "tests/mover/flow_keys.h"
#include "tests/mover/sample_entries.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace mover_test {
namespace {

using test_support::CrLfLines;
using test_support::EntryLine;

constexpr const char* kGamesListing = "C:\\FILES\\GAMES\\SFFILES.BBS";
constexpr const char* kUtilitiesListing = "C:\\FILES\\UTILS\\SFFILES.BBS";

// The write-back tries this often before it leaves a listing that keeps
// changing as it is.
constexpr int kWriteBackTries = 5;

std::string Upload(int number) {
  return EntryLine("UP" + std::to_string(number) + ".ZIP", " 12-25-26  Upload");
}

// The other writer: each time a new version of the listing is being
// written (a new scratch file beside it), it acts once more, up to `times`.
class OtherWriter {
 public:
  OtherWriter(std::string host_directory, int times,
              std::function<void(int)> act)
      : directory_(std::move(host_directory)),
        times_(times),
        act_(std::move(act)),
        thread_([this] { Run(); }) {}
  ~OtherWriter() { Stop(); }
  // Ends the writer and tells how often it acted.
  int Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return acted_;
  }

 private:
  void Run() {
    std::set<std::string> seen;
    while (!done_ && acted_ < times_) {
      std::error_code error;
      for (const auto& entry :
           std::filesystem::directory_iterator(directory_, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".SFFILES.BBS.") && seen.insert(name).second &&
            acted_ < times_) {
          act_(acted_++);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  const std::string directory_;
  const int times_;
  const std::function<void(int)> act_;
  std::atomic<bool> done_ = false;
  std::atomic<int> acted_ = 0;
  std::thread thread_;
};

class WriteBackConcurrency : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("strace -V >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "strace is not installed";
    }
    tree_.WriteAreaFile(
        {{"Games", "C:\\FILES\\GAMES"}, {"Utilities", "C:\\FILES\\UTILS"}});
    tree_.WriteFile(kGamesListing,
                    CrLfLines({"Games of the month", kDoom, kQuake, kKeen}));
    tree_.WriteFile(kUtilitiesListing, CrLfLines({"Utilities", kPkzip}));
    tree_.WriteFile("C:\\FILES\\GAMES\\DOOM.ZIP", "doom bytes");
    tree_.WriteFile("C:\\FILES\\GAMES\\QUAKE.ZIP", "quake bytes");
    tree_.WriteFile("C:\\FILES\\GAMES\\KEEN.ZIP", "keen bytes");
  }

  // Every fsync waits: the flush of the new listing comes after the
  // listing was read and before it is compared with what is on disk.
  RunResult RunHoldingEachFlush(const std::string& keys) const {
    RunOptions options;
    options.wrapper = {
        "strace",      "-f",        "-qq",
        "-o",          "/dev/null", "-e",
        "trace=fsync", "-e",        "inject=fsync:delay_enter=300000",
        "--"};
    return tree_.Run(keys, options);
  }

  // A node appends one upload line per new version.
  OtherWriter UploadingNode(int times) const {
    const std::string listing = tree_.HostPath(kGamesListing);
    return OtherWriter(
        tree_.HostPath("C:\\FILES\\GAMES"), times, [listing](int number) {
          test_support::AppendHostFile(listing, CrLfLines({Upload(number)}));
        });
  }

  BbsTree tree_;
};

// Escape in the file list, then N: nothing moved, and the upload stays.
TEST_F(WriteBackConcurrency, LineAppendedWhileNothingMovedIsKept) {
  OtherWriter node = UploadingNode(1);
  const RunResult run =
      RunHoldingEachFlush(KeyScript({Keys::Enter}) + PickItem(1) +
                          KeyScript({Keys::Escape}) + "n" + "n");
  ASSERT_EQ(node.Stop(), 1);
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", kDoom, kQuake, kKeen, Upload(0)}));
  EXPECT_EQ(tree_.Names("C:\\FILES\\GAMES"),
            (std::vector<std::string>{"DOOM.ZIP", "KEEN.ZIP", "QUAKE.ZIP",
                                      "SFFILES.BBS"}));
}

// A listing that only grew: the written-back listing, then the added lines
// in their order; an upload's description line stays below its entry.
TEST_F(WriteBackConcurrency,
       LinesAppendedAfterAMoveFollowTheWrittenBackListing) {
  const std::string listing = tree_.HostPath(kGamesListing);
  const std::string description = "                         | second line";
  OtherWriter node(tree_.HostPath("C:\\FILES\\GAMES"), 1, [&](int) {
    test_support::AppendHostFile(listing, CrLfLines({Upload(0), description}));
  });
  const RunResult run =
      RunHoldingEachFlush(KeyScript({Keys::Enter}) + PickItem(1) +
                          MarkItems({1}) + PickItem(2) + "n" + "n");
  ASSERT_EQ(node.Stop(), 1);
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(
      tree_.ReadFile(kGamesListing),
      CrLfLines({"Games of the month", kQuake, kKeen, Upload(0), description}));
  EXPECT_EQ(tree_.ReadFile(kUtilitiesListing),
            CrLfLines({"Utilities", kPkzip, kDoom}));
}

// A listing changed otherwise (here sorted, with a header line among the
// entries and an upload added): the entries that left go, one line each,
// header lines come first, and every other line stays as it now stands.
TEST_F(WriteBackConcurrency,
       ListingSortedMeanwhileLosesOnlyTheEntriesThatLeft) {
  std::remove(tree_.HostPath("C:\\FILES\\GAMES\\QUAKE.ZIP").c_str());
  const std::string listing = tree_.HostPath(kGamesListing);
  OtherWriter sorter(tree_.HostPath("C:\\FILES\\GAMES"), 1, [&](int) {
    const std::string sorted = listing + ".sorted";
    test_support::WriteHostFile(
        sorted, CrLfLines({"Games of the month", kKeen, "Sorted by the sysop",
                           kQuake, kDoom, kQuake, Upload(0)}));
    ASSERT_EQ(std::rename(sorted.c_str(), listing.c_str()), 0);
  });
  // DOOM found, QUAKE missing and uncataloged (Y), DOOM to Utilities.
  const RunResult run =
      RunHoldingEachFlush(KeyScript({Keys::Enter}) + PickItem(1) +
                          MarkItems({1, 2}) + "y" + PickItem(2) + "n" + "n");
  ASSERT_EQ(sorter.Stop(), 1);
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile(kGamesListing),
            CrLfLines({"Games of the month", "Sorted by the sysop", kKeen,
                       kQuake, Upload(0)}));
  EXPECT_EQ(tree_.ReadFile(kUtilitiesListing),
            CrLfLines({"Utilities", kPkzip, kDoom}));
}

// A listing that changes again at every try is left as the other writer
// made it, and the user is told.
TEST_F(WriteBackConcurrency, ListingThatKeepsChangingIsLeftAndSaidSo) {
  OtherWriter node = UploadingNode(kWriteBackTries);
  const RunResult run = RunHoldingEachFlush(
      KeyScript({Keys::Enter}) + PickItem(1) + MarkItems({1}) + PickItem(2) +
      "n" + KeyScript({Keys::Enter}) + "n");
  ASSERT_EQ(node.Stop(), kWriteBackTries);
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.transcript.keys_left, 0u);
  std::vector<std::string> lines = {"Games of the month", kDoom, kQuake, kKeen};
  for (int i = 0; i < kWriteBackTries; ++i) lines.push_back(Upload(i));
  EXPECT_EQ(tree_.ReadFile(kGamesListing), CrLfLines(lines));
  const std::vector<ScreenShot>& screens = run.transcript.key_screens;
  EXPECT_TRUE(std::ranges::any_of(screens, [](const ScreenShot& shot) {
    return shot.Row(1) ==
           Padded(
               "C:\\FILES\\GAMES\\SFFILES.BBS kept changing and was left "
               "as it is:");
  }));
}

}  // namespace
}  // namespace mover_test
