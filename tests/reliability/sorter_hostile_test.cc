// Ordalyn over hostile BBS trees: links, a listing that is a directory or a
// FIFO, huge and degenerate listings, directories that try to climb above
// their drive's root. Each ends with the sorter's message or a clear error,
// and nothing but the named listings changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/program_run.h"
#include "tests/reliability/reference_listing.h"
#include "tests/reliability/tree_snapshot.h"

namespace reliability {
namespace {

// Four entries out of order, so that a listing holding them is rewritten.
std::string FourEntries() {
  return JoinLines(
      {EntryLine("ZETA.ZIP", " last"), EntryLine("ALPHA.ZIP", " first"),
       EntryLine("GAMMA.ZIP", " third"), EntryLine("BETA.ZIP", " second")});
}

struct HostileCase {
  std::string name;
  // Builds the tree under root (the drive C: root is root/c, the main
  // directory root/c/BBS) and gives the area directories to record.
  std::function<std::vector<AreaSetup>(const std::string& root)> build;
  // The listings (relative to root) that may change, each into the sorted
  // version of its old bytes.
  std::vector<std::string> sorted_listings;
  // How the run ends: the exit code and its last line (empty: a fatal
  // stop, any "Runtime error" line with that number).
  int exit_code = 0;
  std::string last_line;
};

void PrintTo(const HostileCase& hostile, std::ostream* out) {
  *out << hostile.name;
}

std::string OneListing(const std::string& root, const std::string& directory,
                       const std::string& bytes) {
  MakeDirectories(root + "/" + directory);
  WriteFile(root + "/" + directory + "/SFFILES.BBS", bytes);
  return directory + "/SFFILES.BBS";
}

std::vector<HostileCase> Cases() {
  return {
      {"AreaDirectoryIsASymbolicLink",
       [](const std::string& root) {
         OneListing(root, "c/REAL", FourEntries());
         ::symlink("REAL", (root + "/c/LINKED").c_str());
         return std::vector<AreaSetup>{{"Linked", "C:\\LINKED\\"}};
       },
       {"c/REAL/SFFILES.BBS"},
       0,
       " Working on Sffiles.BBS in this dir: C:\\LINKED\\"},
      {"ListingIsASymbolicLinkOutOfTheDrive",
       [](const std::string& root) {
         OneListing(root, "elsewhere", FourEntries());
         MakeDirectories(root + "/c/A");
         ::symlink((root + "/elsewhere/SFFILES.BBS").c_str(),
                   (root + "/c/A/SFFILES.BBS").c_str());
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}};
       },
       // The new version replaces the link; the file it named is kept.
       {"c/A/SFFILES.BBS"},
       0,
       " Working on Sffiles.BBS in this dir: C:\\A\\"},
      {"ScratchNameIsASymbolicLinkOutOfTheDrive",
       [](const std::string& root) {
         OneListing(root, "c/A", FourEntries());
         MakeDirectories(root + "/outside");
         WriteFile(root + "/outside/precious.txt", "years of uploads\r\n");
         ::symlink("../../outside/precious.txt",
                   (root + "/c/A/sffiles.tmp").c_str());
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}};
       },
       // Refused as a path that cannot be followed: the file it names keeps
       // its bytes, the listing stays as it was.
       {},
       3,
       ""},
      {"ListingIsADirectory",
       [](const std::string& root) {
         MakeDirectories(root + "/c/A/SFFILES.BBS");
         WriteFile(root + "/c/A/SFFILES.BBS/inside", "x");
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}};
       },
       {},
       5,
       ""},
      {"ListingIsAFifo",
       [](const std::string& root) {
         MakeDirectories(root + "/c/A");
         ::mkfifo((root + "/c/A/sffiles.bbs").c_str(), 0644);
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}};
       },
       {},
       5,
       ""},
      {"AreaFileIsADirectory",
       [](const std::string& root) {
         MakeDirectories(root + "/c/BBS/SFFAREA.DAT");
         return std::vector<AreaSetup>{};
       },
       {},
       5,
       ""},
      {"HundredMegabyteLineWithoutLineEnd",
       [](const std::string& root) {
         OneListing(root, "c/A", FourEntries() + std::string(100 << 20, 'x'));
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}};
       },
       {"c/A/SFFILES.BBS"},
       0,
       " Working on Sffiles.BBS in this dir: C:\\A\\"},
      {"MillionEmptyLines",
       [](const std::string& root) {
         std::string bytes;
         for (int i = 0; i < 1000000; ++i) bytes += "\r\n";
         OneListing(root, "c/A", FourEntries() + bytes + FourEntries());
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}};
       },
       {"c/A/SFFILES.BBS"},
       0,
       " Working on Sffiles.BBS in this dir: C:\\A\\"},
      {"DotDotStopsAtTheDriveRoot",
       [](const std::string& root) {
         // Decoys beside the drive's root: the climbs must never reach them.
         OneListing(root, "ESCAPE", FourEntries());
         OneListing(root, "c/ESCAPE", FourEntries());
         OneListing(root, "c/UP", FourEntries());
         return std::vector<AreaSetup>{{"One", "C:\\..\\..\\..\\ESCAPE\\"},
                                       {"Two", "C:..\\..\\..\\..\\UP"},
                                       {"Three", "\\..\\ESCAPE\\..\\..\\UP\\"}};
       },
       {"c/ESCAPE/SFFILES.BBS", "c/UP/SFFILES.BBS"},
       0,
       " Working on Sffiles.BBS in this dir: \\..\\ESCAPE\\..\\..\\UP\\"},
  };
}

class SorterHostileTree : public ::testing::TestWithParam<HostileCase> {};

TEST_P(SorterHostileTree, EndsClearlyAndTouchesOnlyTheNamedListings) {
  const HostileCase& hostile = GetParam();
  ScratchDir scratch;
  const std::string root = scratch.path();
  MakeDirectories(root + "/c/BBS");
  const std::vector<AreaSetup> areas = hostile.build(root);
  if (!std::filesystem::is_directory(root + "/c/BBS/SFFAREA.DAT")) {
    WriteFile(root + "/c/BBS/SFFAREA.DAT", AreaFileBytes(areas));
  }
  const TreeSnapshot before = Snapshot(root);

  const ProgramResult result = RunProgram({ORDALYN_BINARY,
                                           {},
                                           root + "/c/BBS",
                                           {{"DOS_DRIVE_C", root + "/c"}},
                                           std::chrono::seconds(60)});
  ASSERT_TRUE(result.exited) << Describe(result);
  EXPECT_EQ(result.exit_code, hostile.exit_code) << result.output;
  const std::vector<std::string> lines = OutputLines(result.output);
  ASSERT_FALSE(lines.empty());
  if (hostile.last_line.empty()) {
    EXPECT_EQ(RuntimeErrorNumber(lines.back()), hostile.exit_code)
        << lines.back();
  } else {
    EXPECT_EQ(lines.back(), hostile.last_line);
  }

  const TreeSnapshot after = Snapshot(root);
  TreeSnapshot before_rest = before;
  TreeSnapshot after_rest = after;
  for (const std::string& listing : hostile.sorted_listings) {
    ASSERT_TRUE(after.contains(listing)) << listing;
    // Through a link, the old bytes are those of the file it names.
    const std::string old_bytes = before.at(listing).kind == EntryKind::kSymlink
                                      ? ReadFile(before.at(listing).content)
                                      : before.at(listing).content;
    EXPECT_EQ(after.at(listing).content, ReferenceSortedListing(old_bytes))
        << listing;
    before_rest.erase(listing);
    after_rest.erase(listing);
  }
  for (const std::string& difference : Differences(before_rest, after_rest)) {
    ADD_FAILURE() << "touched: " << difference;
  }
}

INSTANTIATE_TEST_SUITE_P(Trees, SorterHostileTree, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace reliability
