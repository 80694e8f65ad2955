// The scripted mover over hostile trees: listings that are FIFOs or
// directories, a marked file that is a FIFO, areas whose directories climb
// above their drive's root. Each ends with the mover's message or a clear
// error, never hangs, and changes nothing but what the move names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/mover_session.h"
#include "tests/reliability/reference_listing.h"
#include "tests/reliability/tree_snapshot.h"

namespace reliability {
namespace {

const std::string kDoom = EntryLine("DOOM.ZIP", "  12-01-93  Doom");

// Four entries, so that the file list has something to show.
std::string FourEntries() {
  return JoinLines(
      {EntryLine("ZETA.ZIP", " last"), EntryLine("ALPHA.ZIP", " first"),
       EntryLine("GAMMA.ZIP", " third"), EntryLine("BETA.ZIP", " second")});
}

std::string MillionEmptyLinesThenFourEntries() {
  std::string lines;
  for (int i = 0; i < 1000000; ++i) lines += "\r\n";
  return lines + FourEntries();
}

struct Roots {
  std::string disk;  // drive C: is disk/c, the main directory disk/c/SF
  std::string shm;   // drive D:, on another file system
};

struct MoverHostileCase {
  std::string name;
  std::function<std::vector<AreaSetup>(const Roots&)> build;
  std::vector<std::string> keys;
  int exit_code = 0;
  std::string screen_text;  // a text some row of the last screen holds
  // Entries that may change, each with the content it must then have
  // (relative to the disk root; "" for an entry that must be gone).
  std::map<std::string, std::string> changes;
};

void PrintTo(const MoverHostileCase& hostile, std::ostream* out) {
  *out << hostile.name;
}

void Area(const std::string& directory, const std::string& listing) {
  MakeDirectories(directory);
  WriteFile(directory + "/SFFILES.BBS", listing);
}

std::vector<std::string> Keys(std::initializer_list<const char*> keys) {
  return std::vector<std::string>(keys.begin(), keys.end());
}

// Start, source area 1, mark its first entry, target area 2, leave, end.
const std::vector<std::string> kMoveFirstEntry =
    Keys({"Enter", "Enter", "Space", "Enter", "Down", "Enter", "n", "n"});

std::vector<MoverHostileCase> Cases() {
  return {
      {"SourceListingIsAFifo",
       [](const Roots& roots) {
         MakeDirectories(roots.disk + "/c/A");
         ::mkfifo((roots.disk + "/c/A/sffiles.bbs").c_str(), 0644);
         Area(roots.disk + "/c/B", JoinLines({"B"}));
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}, {"B", "C:\\B\\"}};
       },
       Keys({"Enter", "Enter"}),
       5,
       "Runtime error 005 at ",
       {}},
      {"TargetListingIsAFifo",
       [](const Roots& roots) {
         Area(roots.disk + "/c/A", JoinLines({kDoom}));
         WriteFile(roots.disk + "/c/A/DOOM.ZIP", "doom");
         MakeDirectories(roots.disk + "/c/B");
         ::mkfifo((roots.disk + "/c/B/SFFILES.BBS").c_str(), 0644);
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}, {"B", "C:\\B\\"}};
       },
       kMoveFirstEntry,
       5,
       "Runtime error 005 at ",
       {}},
      {"TargetListingIsADirectory",
       [](const Roots& roots) {
         Area(roots.disk + "/c/A", JoinLines({kDoom}));
         WriteFile(roots.disk + "/c/A/DOOM.ZIP", "doom");
         MakeDirectories(roots.disk + "/c/B/SFFILES.BBS");
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}, {"B", "C:\\B\\"}};
       },
       kMoveFirstEntry,
       5,
       "Runtime error 005 at ",
       {}},
      {"MarkedFileIsAFifoOnAnotherFileSystem",
       [](const Roots& roots) {
         Area(roots.disk + "/c/A", JoinLines({kDoom}));
         ::mkfifo((roots.disk + "/c/A/DOOM.ZIP").c_str(), 0644);
         Area(roots.shm + "/B", JoinLines({"B"}));
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}, {"B", "D:\\B\\"}};
       },
       // The copy cannot open a FIFO as a file: access denied, before any
       // line reaches the target listing.
       kMoveFirstEntry,
       5,
       "Runtime error 005 at",
       {}},
      {"DirectoriesClimbingAboveTheDriveRoot",
       [](const Roots& roots) {
         // Decoys beside the drive's root, where the climbs would lead on
         // the host.
         Area(roots.disk + "/A", JoinLines({kDoom}));
         WriteFile(roots.disk + "/A/DOOM.ZIP", "decoy");
         Area(roots.disk + "/B", JoinLines({"decoy"}));
         Area(roots.disk + "/c/A", JoinLines({"A", kDoom}));
         WriteFile(roots.disk + "/c/A/DOOM.ZIP", "doom");
         Area(roots.disk + "/c/B", JoinLines({"B"}));
         return std::vector<AreaSetup>{{"A", "C:\\..\\..\\A\\"},
                                       {"B", "\\..\\..\\..\\B"}};
       },
       kMoveFirstEntry,
       0,
       "",
       {{"c/A/SFFILES.BBS", JoinLines({"A"})},
        {"c/A/DOOM.ZIP", ""},
        {"c/B/SFFILES.BBS", JoinLines({"B", kDoom})},
        {"c/B/DOOM.ZIP", "doom"}}},
      {"HundredMegabyteLineWithoutLineEnd",
       [](const Roots& roots) {
         Area(roots.disk + "/c/A", "");
         WriteFile(roots.disk + "/c/A/SFFILES.BBS",
                   FourEntries() + std::string(100 << 20, 'x'));
         Area(roots.disk + "/c/B", JoinLines({"B"}));
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}, {"B", "C:\\B\\"}};
       },
       // Nothing marked: leaving the area writes the listing back, the line
       // as its first 80 characters.
       Keys({"Enter", "Enter", "Escape", "n", "n"}),
       0,
       "",
       {{"c/A/SFFILES.BBS",
         JoinLines({std::string(80, 'x')}) + FourEntries()}}},
      {"MillionEmptyLines",
       [](const Roots& roots) {
         std::string lines;
         for (int i = 0; i < 1000000; ++i) lines += "\r\n";
         Area(roots.disk + "/c/A", FourEntries() + lines);
         Area(roots.disk + "/c/B", JoinLines({"B"}));
         return std::vector<AreaSetup>{{"A", "C:\\A\\"}, {"B", "C:\\B\\"}};
       },
       Keys({"Enter", "Enter", "Escape", "n", "n"}),
       0,
       "",
       {{"c/A/SFFILES.BBS", MillionEmptyLinesThenFourEntries()}}},
  };
}

class MoverHostileTree : public ::testing::TestWithParam<MoverHostileCase> {};

TEST_P(MoverHostileTree, EndsClearlyAndChangesOnlyWhatTheMoveNames) {
  const MoverHostileCase& hostile = GetParam();
  ScratchDir disk;
  ScratchDir shm("/dev/shm");
  ScratchDir work;
  const Roots roots{disk.path(), shm.path()};
  const std::string main = disk.path() + "/c/SF";
  WriteGreetingFiles(main, "C:\\SF\\", main);
  WriteFile(main + "/SFFAREA.DAT", AreaFileBytes(hostile.build(roots)));
  const TreeSnapshot before_disk = Snapshot(disk.path());
  const TreeSnapshot before_shm = Snapshot(shm.path());

  const MoverEnd end = RunScriptedMover(
      TRAVIK_SCRIPTED, main,
      {{"DOS_DRIVE_C", disk.path() + "/c"}, {"DOS_DRIVE_D", shm.path()}},
      hostile.keys, work.path(), std::chrono::seconds(10));
  ASSERT_TRUE(end.result.exited) << Describe(end.result);
  EXPECT_EQ(end.result.exit_code, hostile.exit_code) << end.result.errors;
  if (!hostile.screen_text.empty()) {
    EXPECT_TRUE(std::any_of(end.screen_rows.begin(), end.screen_rows.end(),
                            [&](const std::string& row) {
                              return row.find(hostile.screen_text) !=
                                     std::string::npos;
                            }))
        << "no row holds " << hostile.screen_text;
  }

  const TreeSnapshot after_disk = Snapshot(disk.path());
  for (const std::string& difference :
       Differences(before_shm, Snapshot(shm.path()))) {
    ADD_FAILURE() << "touched on the other file system: " << difference;
  }
  for (const auto& [key, content] : hostile.changes) {
    if (content.empty()) {
      EXPECT_FALSE(after_disk.contains(key)) << key;
    } else {
      ASSERT_TRUE(after_disk.contains(key)) << key;
      EXPECT_EQ(after_disk.at(key).content, content) << key;
    }
  }
  TreeSnapshot before_rest = before_disk;
  TreeSnapshot after_rest = after_disk;
  for (const auto& [key, content] : hostile.changes) {
    before_rest.erase(key);
    after_rest.erase(key);
  }
  for (const std::string& difference : Differences(before_rest, after_rest)) {
    ADD_FAILURE() << "touched: " << difference;
  }
}

INSTANTIATE_TEST_SUITE_P(Trees, MoverHostileTree, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace reliability
