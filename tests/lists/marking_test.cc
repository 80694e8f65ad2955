// Marking in the file list: the marking keys, blocks, toggle-all, the
// two-key commands in all their forms, and the first-character search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/lists/pick_list.h"
#include "tests/lists/list_harness.h"

namespace console::list_test {
namespace {

constexpr Rect kFileInterior = {2, 2, 79, 23};

// A count of 0 gives an empty string, so To(1) presses no key and stays on entry 1.
std::string Times(int count, std::string_view key) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys.append(key);
  return keys;
}

// Down to entry `item` from entry 1.
std::string To(int item) { return Times(item - 1, Keys::Down); }

std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> items;
  for (std::uint32_t item = first; item <= last; ++item) items.push_back(item);
  return items;
}

// The members' order matters: the list uses the harness's console and a routine that refers to
// texts, so it is declared last and destroyed first. Copying or moving the struct would leave that
// routine pointing at the old texts.
struct MarkedList {
  MarkedList(std::vector<std::string> entry_texts, std::string_view script)
      : texts(std::move(entry_texts)), harness(script) {
    std::uint16_t status = 1;
    // EntryTexts gets the member texts, not the constructor's parameter, which has been moved from
    // and ends with the constructor.
    list = NewMultiPizzaList(harness.console(), kFileInterior, 80,
                             static_cast<std::uint32_t>(texts.size()),
                             EntryTexts(texts), &status);
    EXPECT_EQ(status, kListStatusOk);
  }
  // Walks the marks through the list's public calls, as a program would after Run; 0 ends the
  // walk.
  std::vector<std::uint32_t> Marks() const {
    std::vector<std::uint32_t> marks;
    for (std::uint32_t item = list->FirstMarked(); item != 0;
         item = list->NextMarked(item)) {
      marks.push_back(item);
    }
    return marks;
  }
  std::vector<std::string> texts;
  ListHarness harness;
  std::unique_ptr<ListWindow> list;
};

struct MarkCase {
  const char* name;
  std::string keys;  // Enter follows
  // In ascending order, since the test compares it element by element with the walk over the
  // marks.
  std::vector<std::uint32_t> marks;
};

class MarkingTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkingTest, KeysLeaveTheseMarks) {
  const MarkCase& c = GetParam();
  MarkedList marked(NumberedTexts(30), KeyScript({c.keys, Keys::Enter}));
  marked.list->Run();
  EXPECT_EQ(marked.list->EndCommand(), kSelectCommand);
  EXPECT_EQ(marked.Marks(), c.marks);
  // The count is checked apart from the walk, so that a key which changes a mark without adjusting
  // the count is noticed, such as Del on an unmarked entry.
  EXPECT_EQ(marked.list->MarkCount(), c.marks.size());
}

const std::string kCtrlK = Keys::Ctrl('K');

// The cases that expect a forgotten block start press F8 again where a kept start would show.
// After the upward block from 10 to 4, eight Downs reach 12, and a start still at 10 would mark 10
// to 12. After the block 4 to 5, the next F8 on 6 would add 6. Ctrl-J does not invert: with one
// mark set it clears everything, and it marks all only when nothing is marked. Escape after Ctrl-K
// is swallowed as the second key, so the Space behind it still marks entry 1.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkingTest,
    ::testing::Values(
        MarkCase{"NothingMarkedAtStart", "", {}},
        MarkCase{"SpaceToggles", std::string(Keys::Space), {1}},
        MarkCase{"SpaceTwiceUnmarks", Times(2, Keys::Space), {}},
        MarkCase{"PlusToggles", KeyScript({"+", Keys::Down, "+", "+"}), {1}},
        MarkCase{"InsMarksOnce", Times(2, Keys::Ins), {1}},
        MarkCase{"DelUnmarks", KeyScript({Keys::Ins, Keys::Del}), {}},
        MarkCase{"MinusUnmarks", KeyScript({Keys::Ins, "-"}), {}},
        MarkCase{"DelOnUnmarkedKeepsCount",
                 KeyScript({Keys::Ins, Keys::Down, Keys::Del}),
                 {1}},
        MarkCase{"MarksStayWhereTheyWere",
                 KeyScript({Keys::Down, Keys::Space, Keys::Down, Keys::Down,
                            Keys::Space}),
                 {2, 4}},
        MarkCase{"BlockDownward",
                 KeyScript({To(4), Keys::F7, Times(6, Keys::Down), Keys::F8}),
                 Range(4, 10)},
        MarkCase{"BlockOfOne", KeyScript({To(4), Keys::F7, Keys::F8}), {4}},
        MarkCase{"BlockUpwardMarksNothing",
                 KeyScript({To(10), Keys::F7, Times(6, Keys::Up), Keys::F8}),
                 {}},
        MarkCase{"BlockStartForgottenAfterUpwardEnd",
                 KeyScript({To(10), Keys::F7, Times(6, Keys::Up), Keys::F8,
                            Times(8, Keys::Down), Keys::F8}),
                 {}},
        MarkCase{"BlockStartForgottenAfterBlock",
                 KeyScript({To(4), Keys::F7, Keys::Down, Keys::F8, Keys::Down,
                            Keys::F8}),
                 {4, 5}},
        MarkCase{"BlockEndWithoutStart", KeyScript({To(4), Keys::F8}), {}},
        MarkCase{"LaterBlockStartCounts",
                 KeyScript({To(2), Keys::F7, Keys::Down, Keys::F7, Keys::Down,
                            Keys::F8}),
                 {3, 4}},
        MarkCase{
            "BlockKeepsEarlierMarks",
            KeyScript({Keys::Space, To(3), Keys::F7, Keys::Down, Keys::F8}),
            {1, 3, 4}},
        MarkCase{"CtrlKCtrlBAndCtrlKCtrlK",
                 KeyScript({To(4), kCtrlK, Keys::Ctrl('B'),
                            Times(6, Keys::Down), kCtrlK, Keys::Ctrl('K')}),
                 Range(4, 10)},
        MarkCase{"CtrlKSmallBAndSmallK",
                 KeyScript({To(4), kCtrlK, "b", Keys::Down, kCtrlK, "k"}),
                 {4, 5}},
        MarkCase{"CtrlKCapitalBAndCapitalK",
                 KeyScript({To(4), kCtrlK, "B", Keys::Down, kCtrlK, "K"}),
                 {4, 5}},
        MarkCase{"CtrlJMarksAll", std::string(Keys::CtrlEnter), Range(1, 30)},
        MarkCase{"CtrlJTwiceUnmarksAll", Times(2, Keys::CtrlEnter), {}},
        MarkCase{"CtrlJWithAMarkUnmarksAll",
                 KeyScript({To(5), Keys::Space, Keys::CtrlEnter}),
                 {}},
        MarkCase{"CtrlKCtrlHUnmarksAll",
                 KeyScript({Keys::CtrlEnter, kCtrlK, Keys::Ctrl('H')}),
                 {}},
        MarkCase{"CtrlKSmallHUnmarksAll",
                 KeyScript({Keys::CtrlEnter, kCtrlK, "h"}),
                 {}},
        MarkCase{"CtrlKCapitalHUnmarksAll",
                 KeyScript({Keys::CtrlEnter, kCtrlK, "H"}),
                 {}},
        MarkCase{"CtrlKThenUnboundKeyDoesNothing",
                 KeyScript({Keys::Space, kCtrlK, "z"}),
                 {1}},
        // The key after Ctrl-K is its second key, not a command of its own.
        MarkCase{
            "CtrlKThenSpaceDoesNothing", KeyScript({kCtrlK, Keys::Space}), {}},
        MarkCase{"CtrlKThenInsDoesNothing", KeyScript({kCtrlK, Keys::Ins}), {}},
        MarkCase{"CtrlKThenEscapeDoesNotQuit",
                 KeyScript({kCtrlK, Keys::Escape, Keys::Space}),
                 {1}},
        MarkCase{"CtrlQThenHDoesNothing",
                 KeyScript({Keys::CtrlEnter, Keys::Ctrl('Q'), "h"}),
                 Range(1, 30)},
        MarkCase{"EnterMarksNothing", std::string(Keys::Down), {}}),
    [](const ::testing::TestParamInfo<MarkCase>& test_case) {
      return test_case.param.name;
    });

TEST(MarkingTest, NextMarkedAfterTheLastIsNone) {
  MarkedList marked(NumberedTexts(30),
                    KeyScript({To(30), Keys::Space, Keys::Enter}));
  marked.list->Run();
  EXPECT_EQ(marked.list->FirstMarked(), 30u);
  EXPECT_EQ(marked.list->NextMarked(30), 0u);
  // An item past the end of the list is answered with 0 as well.
  EXPECT_EQ(marked.list->NextMarked(31), 0u);
}

TEST(MarkingTest, MarkShowsAtOnceAndTheBarStays) {
  MarkedList marked(NumberedTexts(30), KeyScript({Keys::Space, Keys::Enter}));
  marked.list->Run();
  // This is the screen before Enter, so the mark must have been drawn by the Space key itself. The
  // bar colour at row 2 and choice 1 show that Space does not move the bar down.
  const Screen& shown = marked.harness.AtLastKey();
  EXPECT_EQ(shown.At(2, 2), (Cell{0xFB, 0x70}));
  EXPECT_EQ(marked.list->Choice(), 1u);
}

struct SearchCase {
  const char* name;
  std::string keys;  // Enter follows
  // The entry the bar stands on when Enter is pressed, counted from 1.
  std::uint32_t choice;
};

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

// Two entries begin with each of a and b, in mixed order and case, so that repeated searches have
// somewhere to go. The entry with a leading dash would be found if the unmark key were taken as a
// search.
const std::vector<std::string> kSearchTexts = {"alpha.zip", "Bravo.zip",
                                               "apple.zip", "Banana.zip",
                                               "-dash.zip", "cherry.zip"};

TEST_P(SearchTest, FirstCharacterFindsTheNextEntry) {
  const SearchCase& c = GetParam();
  MarkedList marked(kSearchTexts, KeyScript({c.keys, Keys::Enter}));
  marked.list->Run();
  EXPECT_EQ(marked.list->Choice(), c.choice);
}

// The search starts behind the highlighted entry and wraps. From entry 1, "bbb" goes to 2, then 4,
// then past the end back to 2; "aa" goes to 3 and wraps to 1. With "cc" the second key finds no
// other entry and comes back to 6. End and "-" stay on 6, because the minus key unmarks instead of
// looking for entry 5.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchTest,
    ::testing::Values(
        SearchCase{"SmallLetterFindsNextAfterHighlighted", "a", 3},
        SearchCase{"CapitalLetterFindsSmall", "A", 3},
        SearchCase{"SmallLetterFindsCapital", "b", 2},
        SearchCase{"AgainFindsTheNextOne", "bb", 4},
        SearchCase{"WrapsPastTheLast", "bbb", 2},
        SearchCase{"WrapsToTheFirst", "aa", 1},
        SearchCase{"HighlightedEntryIsTriedLast",
                   "c"
                   "c",
                   6},
        SearchCase{"NoEntryBeginsWithItStays", KeyScript({Keys::Down, "z"}), 2},
        SearchCase{"DigitWithNoEntryStays", "7", 1},
        SearchCase{"BoundKeyIsNoSearch", KeyScript({Keys::End, "-"}), 6},
        SearchCase{"ControlKeysAreNoSearch", Keys::Ctrl('C'), 6}),
    [](const ::testing::TestParamInfo<SearchCase>& test_case) {
      return test_case.param.name;
    });

TEST(SearchTest, FoundEntryBelowTheWindowIsShownInTheBottomRow) {
  std::vector<std::string> texts = NumberedTexts(30);
  // Index 26 is entry 27, outside the 22 rows that show entries 1 to 22 at the start.
  texts[26] = "Zulu.zip";
  MarkedList marked(texts, KeyScript({"z", Keys::Enter}));
  marked.list->Run();
  EXPECT_EQ(marked.list->Choice(), 27u);
  const Screen& shown = marked.harness.AtLastKey();
  // The window scrolls only as far as needed: entry 27 lands on row 23, the last interior row,
  // which puts entry 6 at the top.
  EXPECT_EQ(CellText(shown, 23, 3, 10), "Zulu.zip");
  EXPECT_EQ(shown.At(3, 23).attribute, 0x70);
}

TEST(SearchTest, OffUnlessEnabled) {
  const std::vector<std::string> texts = kSearchTexts;
  ListHarness harness(KeyScript({"c", Keys::Enter}));
  std::uint16_t status = 1;
  // Made with ListWindow::Create directly, because lists from NewMultiPizzaList answer to the
  // first-character search. With the search on, "c" would go to entry 6; here the bar must stay on
  // 1.
  auto list =
      ListWindow::Create(harness.console(), kFileInterior, 80, 6,
                         EntryTexts(texts), ChoiceMode::kMultiple, &status);
  list->Run();
  EXPECT_EQ(list->Choice(), 1u);
}

TEST(SearchTest, SearchesThePlainTextNotTheDrawText) {
  // The draw text starts with byte 1; the search must not see it.
  MarkedList marked({"x.zip", "y.zip"}, KeyScript({"y", Keys::Enter}));
  marked.list->Run();
  // Every draw text begins with the same byte 1, so a search that used it would not match "y" and
  // the bar would stay on entry 1.
  EXPECT_EQ(marked.list->Choice(), 2u);
}

}  // namespace
}  // namespace console::list_test
