// The source listing: how it is loaded, shown and written back.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/mover/bbs_tree.h"
#include "tests/mover/flow_keys.h"
#include "tests/support/bbs_records.h"

namespace mover_test {
namespace {

using test_support::CrLfLines;
using test_support::EntryLine;

constexpr const char* kListing = "C:\\FILES\\GAMES\\SFFILES.BBS";

// Two areas, with a header-only listing in Utilities. The Games listing is left to each test,
// which must write it before running.
class OneArea : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.WriteAreaFile(
        {{"Games", "C:\\FILES\\GAMES"}, {"Utilities", "C:\\FILES\\UTILS"}});
    tree_.WriteFile("C:\\FILES\\UTILS\\SFFILES.BBS", "Utilities\r\n");
  }
  // Start, pick Games, leave the file list with Escape, leave the area, end.
  RunResult VisitWithoutMarking() {
    // Five keys give five key screens; index 2 is the file list as Escape is read.
    return tree_.Run(
        KeyScript({Keys::Enter, Keys::Enter, Keys::Escape, "n", "n"}));
  }
  // n entries A0001.ZIP ... with their files.
  std::vector<std::string> EntriesWithFiles(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) {
      char name[16];
      // Padding to four digits keeps the names equally long: 7 gives A0007.ZIP. Each file holds
      // its own name as content.
      std::snprintf(name, sizeof name, "A%04d.ZIP", i);
      lines.push_back(EntryLine(name, " file number " + std::to_string(i)));
      tree_.WriteFile(std::string("C:\\FILES\\GAMES\\") + name, name);
    }
    return lines;
  }
  BbsTree tree_;
};

// The source listing as the test writes it, and the bytes expected after the area is left.
struct WriteBackCase {
  const char* name;
  std::string before;
  std::string after;
};

class WriteBack : public OneArea,
                  public ::testing::WithParamInterface<WriteBackCase> {};

TEST_P(WriteBack, LeavingTheAreaRewritesTheListing) {
  tree_.WriteFile(kListing, GetParam().before);
  // Nothing is marked, so any difference in the listing comes from loading it and writing it back.
  const RunResult run = VisitWithoutMarking();
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile(kListing), GetParam().after);
  // Rewritten through a scratch file that took the listing's place.
  EXPECT_EQ(tree_.Names("C:\\FILES\\GAMES"),
            std::vector<std::string>{"SFFILES.BBS"});
}

const std::string kEntryA = EntryLine("A.ZIP", " first");
const std::string kEntryB = EntryLine("B.ZIP", " second");

// Headers come out ahead of the entries, each group in its old order: Head, A, Between, B, Tail
// turns into Head, Between, Tail, A, B. A 0x1A byte ends the text even in mid-file, so entry B
// behind it is lost. Headers are cut to 80 characters and entries to 255, and line ends come out
// as CR LF, also where the last line had none.
INSTANTIATE_TEST_SUITE_P(
    Listings, WriteBack,
    ::testing::Values(
        WriteBackCase{"HeadersGatheredOnTop",
                      CrLfLines({"Head", kEntryA, "Between", kEntryB, "Tail"}),
                      CrLfLines({"Head", "Between", "Tail", kEntryA, kEntryB})},
        WriteBackCase{"EmptyFileBecomesOneEmptyLine", "", "\r\n"},
        WriteBackCase{"OnlyEndOfTextMark", "\x1a", "\r\n"},
        WriteBackCase{"LinesAfterEndOfTextMarkDropped",
                      "Head\r\n" + kEntryA + "\r\n\x1a" + kEntryB + "\r\n",
                      CrLfLines({"Head", kEntryA})},
        WriteBackCase{"LastLineGetsItsLineEnd", "Head\r\n" + kEntryA,
                      CrLfLines({"Head", kEntryA})},
        WriteBackCase{"LoneCarriageReturnEndsALine",
                      "Head\r" + kEntryA + "\r\n",
                      CrLfLines({"Head", kEntryA})},
        WriteBackCase{"LongHeaderCutTo80", CrLfLines({std::string(100, 'h')}),
                      CrLfLines({std::string(80, 'h')})},
        WriteBackCase{
            "LongEntryCutTo255", CrLfLines({kEntryA + std::string(300, 'e')}),
            CrLfLines({(kEntryA + std::string(300, 'e')).substr(0, 255)})},
        // Entries that begin with a blank or hold none are real entries.
        WriteBackCase{"EntriesWithoutBlanksKept",
                      CrLfLines({" LEADING.ZIP     , leading blank",
                                 "NOBLANKS.ZIP00000,x"}),
                      CrLfLines({" LEADING.ZIP     , leading blank",
                                 "NOBLANKS.ZIP00000,x"})}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(OneArea, EmptyListingShowsEmptyListWithErrorTone) {
  tree_.WriteFile(kListing, "");
  // No key is read by the empty list: the next key answers the question.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter, Keys::Enter, "n", "n"}));
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.transcript.tones, 1);
  // Four keys and four screens: index 2 is already the question, with no screen for the list in
  // between. Had the list read a key, it would have used up the first n.
  ASSERT_EQ(run.transcript.key_screens.size(), 4u);
  EXPECT_EQ(run.transcript.key_screens[2].Text(17, 12, 20),
            "Do you want to keep ");
  EXPECT_EQ(run.transcript.keys_left, 0u);
}

// A number of entries in the listing, and whether the list is then drawn with its border.
struct BorderCase {
  int entries;
  bool border;
};

class Border : public OneArea,
               public ::testing::WithParamInterface<BorderCase> {};

TEST_P(Border, DrawnUpToTwentyThreeEntries) {
  // The entries get real files as well, written by the helper while it builds the lines.
  tree_.WriteFile(kListing, CrLfLines(EntriesWithFiles(GetParam().entries)));
  const RunResult run = VisitWithoutMarking();
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.transcript.key_screens.size(), 5u);
  const ScreenShot& list = run.transcript.key_screens[2];
  // The header is 78 characters long. One border character on each side makes 80; without the
  // border two blanks stand before it, which also makes 80 but shifts the text one column to the
  // right.
  const std::string header =
      " Mark the file(s) you want to move with the space bar. Move up to 50 "
      "at once. ";
  if (GetParam().border) {
    EXPECT_EQ(list.Text(1, 1, 80), "\xD5" + header + "\xB8") << list.Dump();
    EXPECT_EQ(list.Text(1, 24, 2), "\xD4\xCD");
    EXPECT_EQ(list.Text(80, 12, 1), "\xB3");
  } else {
    EXPECT_EQ(list.Text(1, 1, 80), "  " + header) << list.Dump();
    EXPECT_EQ(list.Text(1, 24, 2), "  ");
    EXPECT_EQ(list.Text(80, 12, 1), " ");
  }
  // The scroll bar stands in column 1 either way.
  EXPECT_EQ(list.Text(1, 2, 1), "\x18");
  EXPECT_EQ(list.Text(1, 23, 1), "\x19");
}

// The two cases sit on either side of the switch: 23 entries still have the border, 24 do not.
INSTANTIATE_TEST_SUITE_P(Entries, Border,
                         ::testing::Values(BorderCase{23, true},
                                           BorderCase{24, false}));

// The list promises "Move up to 50 at once": the marks past the 50th found
// entry stay in the listing, untouched, for the next pass.
TEST_F(OneArea, BatchTakesAtMostFiftyEntries) {
  // Five entries more than one batch takes, so the remainder in the source listing can be checked.
  const std::vector<std::string> entries = EntriesWithFiles(55);
  tree_.WriteFile(kListing, CrLfLines(entries));
  // Ctrl-Enter marks every entry.
  const RunResult run = tree_.Run(
      KeyScript({Keys::Enter, Keys::Enter, Keys::CtrlEnter, Keys::Enter}) +
      PickItem(2) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(
      tree_.ReadFile(kListing),
      CrLfLines(std::vector<std::string>(entries.begin() + 50, entries.end())));
  // The target's own header stays first, and the moved entries follow in their listing order.
  std::vector<std::string> moved = {"Utilities"};
  moved.insert(moved.end(), entries.begin(), entries.begin() + 50);
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\UTILS\\SFFILES.BBS"), CrLfLines(moved));
  // Five files and the listing remain in the source, which makes 6; the target holds 50 files and
  // its listing, 51.
  EXPECT_EQ(tree_.Names("C:\\FILES\\GAMES").size(), 6u);
  EXPECT_EQ(tree_.Names("C:\\FILES\\UTILS").size(), 51u);
}

// A typed letter moves the highlight to the next entry that begins with it,
// in either case; the entry marked there is the one that moves.
TEST_F(OneArea, TypedLetterFindsTheEntryToMark) {
  // CHARLIE stands between the starting highlight and bravo, so neither staying put nor moving one
  // line down would mark the right entry. The capital B typed below has to match a lower-case
  // name.
  const std::vector<std::string> entries = {EntryLine("ALPHA.ZIP", " first"),
                                            EntryLine("CHARLIE.ZIP", " second"),
                                            EntryLine("bravo.zip", " third")};
  for (const char* name : {"ALPHA.ZIP", "CHARLIE.ZIP", "bravo.zip"})
    tree_.WriteFile(std::string("C:\\FILES\\GAMES\\") + name, name);
  tree_.WriteFile(kListing, CrLfLines(entries));
  // The letter moves the highlight without marking; the blank after it sets the mark, and Enter
  // ends the list.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter, Keys::Enter, "B", " ", Keys::Enter}) +
                PickItem(2) + "n" + "n");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(tree_.ReadFile(kListing), CrLfLines({entries[0], entries[1]}));
  EXPECT_EQ(tree_.ReadFile("C:\\FILES\\UTILS\\SFFILES.BBS"),
            CrLfLines({"Utilities", entries[2]}));
}

TEST_F(OneArea, ListingTooBigForMemoryStopsWithMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit a data limit";
#endif
  std::string listing;
  const std::string entry = EntryLine("BIG.ZIP", std::string(200, 'd'));
  // Each line carries a 200-character description, so the listing passes 40 million bytes, well
  // above the limit of 24 MiB, or 25,165,824 bytes.
  for (int i = 0; i < 200'000; ++i) listing += entry + "\r\n";
  tree_.WriteFile(kListing, listing);
  RunOptions options;
  options.data_limit = 24u << 20;
  // Two keys are enough: the program stops while it loads the listing, before the file list would
  // read a key.
  const RunResult run =
      tree_.Run(KeyScript({Keys::Enter, Keys::Enter}), options);
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_TRUE(run.transcript_read);
  const ScreenShot& shot = run.transcript.last_screen;
  EXPECT_EQ(shot.Row(1), Padded("")) << shot.Dump();
  EXPECT_EQ(shot.Row(2),
            Padded("Sorry the Sffiles.bbs in this area is too big for the "
                   "memory you have available."));
  // The amount differs from run to run, so it is captured instead of compared. The closing blanks
  // in the pattern take up the padding of the row.
  const std::regex had(
      "You had ([0-9]+)k available before you started to "
      "load this listing\\. *");
  // The 80-character line fills row 2: its line end leaves row 3 empty.
  EXPECT_EQ(shot.Row(3), Padded(""));
  std::smatch k;
  // The match results point into the string that was searched, so the rows are kept in named
  // variables until the captures have been read.
  const std::string row4 = shot.Row(4);
  ASSERT_TRUE(std::regex_match(row4, k, had)) << row4;
  const std::string row5 = shot.Row(5);
  const std::regex exceed(
      "This means that your Sffiles\\.bbs listings cannot "
      "exceed ([0-9]+) lines if the *");
  std::smatch l;
  ASSERT_TRUE(std::regex_match(row5, l, exceed)) << row5;
  // K is the reading divided by 1000, L by 80.
  const double ratio = std::stod(l[1]) / std::stod(k[1]);
  EXPECT_NEAR(ratio, 12.5, 0.1);
  EXPECT_EQ(shot.Row(9), Padded("may be able to free some memory and try "
                                "this program again."));
  EXPECT_EQ(run.transcript.bells, 1);
  // Nothing was written back.
  EXPECT_EQ(tree_.ReadFile(kListing), listing);
}

}  // namespace
}  // namespace mover_test
