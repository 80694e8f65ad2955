// Ordalyn on one area: what becomes of its listing, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <set>
#include <string>

#include "tests/sorter/ordalyn_run.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"

namespace {

using test_support::CrLfLines;

// Gives each test a tree of its own whose SFFAREA.DAT holds one area. The listing is left to the
// test, which must write it under FILES/AREA before calling Run.
class OneAreaTest : public testing::Test {
 protected:
  OneAreaTest() {
    // Drive C: is the root of the tree, so this directory is FILES/AREA there. It has no backslash
    // at its end; the lines the tests expect show it with one.
    tree_.WriteFile("BBS/SFFAREA.DAT", test_support::AreaRecordBytes(
                                           {.directory = "C:\\FILES\\AREA"}));
  }
  ordalyn_test::RunResult Run() {
    return ordalyn_test::RunOrdalyn(tree_.Join("BBS"), tree_.path());
  }
  test_support::ScratchTree tree_;
};

// One listing before the run and the exact bytes expected after it. The name becomes part of the
// test's name, so it must be unique here and hold no spaces or dashes.
struct ListingCase {
  const char* name;
  std::string before;
  std::string after;
};

class SortedListing : public OneAreaTest,
                      public testing::WithParamInterface<ListingCase> {};

TEST_P(SortedListing, IsWrittenBack) {
  tree_.WriteFile("FILES/AREA/SFFILES.BBS", GetParam().before);
  const ordalyn_test::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 0);
  // The area's line is expected in every case, also when the listing comes out unchanged. The
  // whole output is compared, so one extra message fails the test.
  EXPECT_EQ(result.output,
            " Working on Sffiles.BBS in this dir: C:\\FILES\\AREA\\\n");
  EXPECT_EQ(tree_.ReadFile("FILES/AREA/SFFILES.BBS"), GetParam().after);
  // With the listing as the sole name left, no scratch file has outlived the run.
  EXPECT_EQ(tree_.Names("FILES/AREA"), std::set<std::string>{"SFFILES.BBS"});
}

const std::string kA = "A.ZIP            ,   100 12-01-94 First";
const std::string kB = "B.ZIP            ,   200 12-01-94 Second";
const std::string kC = "C.ZIP            ,   300 12-01-94 Third";
const std::string kD = "D.ZIP            ,   400 12-01-94 Fourth";
// 18 + 282 = 300 characters, past the 255 at which LongLinesCut expects an entry to be cut.
const std::string kLongEntry = "E.ZIP            ," + std::string(282, 'e');
const std::string kLongHeader(100, 'h');

// Three entries are too few to sort: order, the 300-character entry and the unended tail all
// survive. From four on, lines without a comma move to the top in their old order and entries
// follow in byte order, so "B.zip" comes before "a.zip". LongLinesCut keeps 80 characters of a
// header and 255 of an entry. In LineEndsAsRead a lone CR ends a line but a lone LF does not, so
// kB, LF and kA stay one entry, sorted by its start. Nothing from Ctrl-Z on is written back.
INSTANTIATE_TEST_SUITE_P(
    Ordalyn, SortedListing,
    testing::Values(
        ListingCase{"ThreeEntriesStayAsTheyWere",
                    CrLfLines({"Header", kC, "-- between --", kA, kLongEntry}) +
                        "tail without line end",
                    CrLfLines({"Header", kC, "-- between --", kA, kLongEntry}) +
                        "tail without line end"},
        ListingCase{"FourEntriesHeadersFirst",
                    CrLfLines({"Top", kD, kB, "-- between --", kC, kA}),
                    CrLfLines({"Top", "-- between --", kA, kB, kC, kD})},
        ListingCase{"HeadersOnly", CrLfLines({"One", "", "Three"}),
                    CrLfLines({"One", "", "Three"})},
        ListingCase{"Empty", "", ""},
        ListingCase{"AscendingStays", CrLfLines({kA, kB, kC, kD}),
                    CrLfLines({kA, kB, kC, kD})},
        ListingCase{"CaseThenPrefixOrder",
                    CrLfLines({"b.zip            ,x", "B.ZIP            ,xy",
                               "B.ZIP            ,x", "a.zip            ,x",
                               "B.zip            ,x"}),
                    CrLfLines({"B.ZIP            ,x", "B.ZIP            ,xy",
                               "B.zip            ,x", "a.zip            ,x",
                               "b.zip            ,x"})},
        ListingCase{"DuplicatesBothKept", CrLfLines({kB, kA, kB, kC}),
                    CrLfLines({kA, kB, kB, kC})},
        ListingCase{"LongLinesCut",
                    CrLfLines({kLongHeader, kLongEntry, kD, kC, kB}),
                    CrLfLines({kLongHeader.substr(0, 80), kB, kC, kD,
                               kLongEntry.substr(0, 255)})},
        ListingCase{"TextEndsAtCtrlZ",
                    CrLfLines({kD, kC, kB, kA}) + "\x1A" + CrLfLines({kA}),
                    CrLfLines({kA, kB, kC, kD})},
        ListingCase{"LineEndsAsRead",
                    kD + "\r" + kC + "\r\n" + kB + "\n" + kA + "\r\n" + kA,
                    CrLfLines({kA, kB + "\n" + kA, kC, kD})}),
    [](const testing::TestParamInfo<ListingCase>& case_info) {
      return std::string(case_info.param.name);
    });

struct InOrderCase {
  const char* name;
  std::string before;
  bool untouched;  // the same file afterwards, not a new one in its place
};

class ListingInOrder : public OneAreaTest,
                       public testing::WithParamInterface<InOrderCase> {
 protected:
  // Tells a file left alone from a new one under the same name. The check is EXPECT because ASSERT
  // cannot be used in a method that returns a value; after a failed stat the zeroed struct gives
  // 0.
  ino_t Inode() const {
    struct stat info {};
    EXPECT_EQ(::stat(tree_.Join("FILES/AREA/SFFILES.BBS").c_str(), &info), 0);
    return info.st_ino;
  }
};

// Only the very bytes of the sorted version leave the file alone; entries
// in order with any other byte around them are written anew.
TEST_P(ListingInOrder, IsLeftAloneOnlyWhenByteIdentical) {
  const std::string sorted = CrLfLines({"Top", kA, kB, kC, kD});
  tree_.WriteFile("FILES/AREA/SFFILES.BBS", GetParam().before);
  // Taken before the run, because the path may lead to another file afterwards.
  const ino_t before = Inode();
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(tree_.ReadFile("FILES/AREA/SFFILES.BBS"), sorted);
  EXPECT_EQ(Inode() == before, GetParam().untouched);
  EXPECT_EQ(tree_.Names("FILES/AREA"), std::set<std::string>{"SFFILES.BBS"});
}

// The four entries ascend in every case, so sorting them changes nothing. Each case after the
// first differs from the sorted bytes in one way: a header below an entry, a missing last line
// end, a CR without LF, or a Ctrl-Z after the text.
INSTANTIATE_TEST_SUITE_P(
    Ordalyn, ListingInOrder,
    testing::Values(
        InOrderCase{"SortedAlready", CrLfLines({"Top", kA, kB, kC, kD}), true},
        InOrderCase{"HeaderAmongEntries", CrLfLines({kA, "Top", kB, kC, kD}),
                    false},
        InOrderCase{"LastLineWithoutLineEnd",
                    CrLfLines({"Top", kA, kB, kC}) + kD, false},
        InOrderCase{"CrAloneEndsALine", "Top\r" + CrLfLines({kA, kB, kC, kD}),
                    false},
        InOrderCase{"CtrlZAfterTheText",
                    CrLfLines({"Top", kA, kB, kC, kD}) + "\x1A", false}),
    [](const testing::TestParamInfo<InOrderCase>& case_info) {
      return std::string(case_info.param.name);
    });

TEST_F(OneAreaTest, AStaleScratchFileIsOverwrittenAndDeleted) {
  tree_.WriteFile("FILES/AREA/SFFILES.BBS", CrLfLines({kD, kC, kB, kA}));
  // The stale file holds a header and two more kA entries. Had the run added to it instead of
  // starting it afresh, they would show up in the listing.
  tree_.WriteFile("FILES/AREA/SFFILES.TMP", CrLfLines({"stale", kA, kA}));
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(tree_.ReadFile("FILES/AREA/SFFILES.BBS"),
            CrLfLines({kA, kB, kC, kD}));
  EXPECT_EQ(tree_.Names("FILES/AREA"), std::set<std::string>{"SFFILES.BBS"});
}

TEST_F(OneAreaTest, AListingKeepsItsNameCaseAndPermissions) {
  tree_.WriteFile("FILES/AREA/sffiles.bbs", CrLfLines({kD, kC, kB, kA}));
  // 0604 is a mode that the usual creation defaults, 0644 or 0600, do not give, so finding it
  // afterwards means it was carried over from the old listing.
  ASSERT_EQ(::chmod(tree_.Join("FILES/AREA/sffiles.bbs").c_str(), 0604), 0);
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(tree_.ReadFile("FILES/AREA/sffiles.bbs"),
            CrLfLines({kA, kB, kC, kD}));
  EXPECT_EQ(tree_.Names("FILES/AREA"), std::set<std::string>{"sffiles.bbs"});
  struct stat info {};
  ASSERT_EQ(::stat(tree_.Join("FILES/AREA/sffiles.bbs").c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions together with setuid, setgid and
  // sticky.
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

TEST_F(OneAreaTest, ADirectoryNamedLikeTheScratchFileIsAFatalStop) {
  const std::string before = CrLfLines({kD, kC, kB, kA});
  tree_.WriteFile("FILES/AREA/SFFILES.BBS", before);
  // The lower-case name must still collide with the scratch file, and a directory cannot be opened
  // for writing, so the run has to stop before it touches the listing.
  tree_.MakeDirectory("FILES/AREA/sffiles.tmp");
  const ordalyn_test::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 5);
  // The address after "at" is matched by its form alone. regex_match has to cover the whole
  // output, so nothing may follow the error line.
  EXPECT_TRUE(std::regex_match(
      result.output,
      std::regex(
          " Working on Sffiles\\.BBS in this dir: C:\\\\FILES\\\\AREA\\\\\n"
          "Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n")))
      << result.output;
  EXPECT_EQ(tree_.ReadFile("FILES/AREA/SFFILES.BBS"), before);
  EXPECT_EQ(tree_.Names("FILES/AREA"),
            (std::set<std::string>{"SFFILES.BBS", "sffiles.tmp"}));
}

}  // namespace
