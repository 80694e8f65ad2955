// The sort of the entry table: byte order, for every order of entries.
#include "sorter/entry_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The slots refer to the texts where they lie, as to the lines of a file.
std::vector<sorter::EntrySlot> Table(const Texts& texts) {
  std::vector<sorter::EntrySlot> table;
  for (const std::string& text : texts) table.emplace_back(text);
  return table;
}

Texts Sorted(const Texts& texts) {
  std::vector<sorter::EntrySlot> table = Table(texts);
  if (!table.empty()) sorter::SortEntryTable(table, 0, table.size() - 1);
  Texts out;
  for (const sorter::EntrySlot& slot : table) out.emplace_back(slot.text());
  return out;
}

// The expected order comes from the standard library alone, never from the
// sorter's own comparison: std::string compares through char_traits<char>,
// as unsigned bytes, the shorter text first on a common prefix.
Texts ByteOrder(Texts texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

TEST(EntryTextLess, ComparesUnsignedBytesShorterFirst) {
  EXPECT_TRUE(sorter::EntryTextLess("ABC", "abc"));
  EXPECT_TRUE(sorter::EntryTextLess("AB", "ABC"));
  EXPECT_TRUE(sorter::EntryTextLess(" ", "0"));
  EXPECT_TRUE(sorter::EntryTextLess("0", "A"));
  EXPECT_TRUE(sorter::EntryTextLess("z", "\x80"));
  EXPECT_TRUE(sorter::EntryTextLess("ABCDEFGH", "ABCDEFGH\x01"));
  EXPECT_TRUE(sorter::EntryTextLess(std::string("AB\0", 3), "AB\x01"));
  EXPECT_FALSE(sorter::EntryTextLess("same", "same"));
}

TEST(SortEntryTable, SlotsCompareAsTheirTexts) {
  // Texts that agree in their first eight bytes, or end within them.
  const Texts texts = {
      "ABCDEFGHz",   "ABCDEFGH", "ABCDEFGHa", "ABC", std::string("ABC\0", 4),
      "ABCDEFG\xff", "abc",      "AB"};
  EXPECT_EQ(Sorted(texts), ByteOrder(texts));
}

Texts RandomEntries(std::size_t count, std::uint32_t seed, int alphabet) {
  std::mt19937 random(seed);
  Texts texts;
  for (std::size_t n = 0; n < count; ++n) {
    std::string text(1 + random() % 20, 'A');
    for (char& c : text) c = static_cast<char>('A' + random() % alphabet);
    texts.push_back(text);
  }
  return texts;
}

Texts Ascending(std::size_t count) {
  Texts texts;
  for (std::size_t n = 0; n < count; ++n) {
    std::string text = std::to_string(n);
    texts.push_back(std::string(8 - text.size(), '0') + text + ".ZIP");
  }
  return texts;
}

Texts Reversed(Texts texts) {
  std::reverse(texts.begin(), texts.end());
  return texts;
}

// The middle slot holds the largest text at every step: a plain quicksort
// on the middle slot splits off two slots at a time.
Texts OrganPipe(std::size_t count) {
  Texts texts = Ascending(count / 2);
  Texts down = Reversed(texts);
  texts.insert(texts.end(), down.begin(), down.end());
  return texts;
}

// A listing sorted before, with lines added at its end since.
Texts WithTail(Texts front, const Texts& tail) {
  front.insert(front.end(), tail.begin(), tail.end());
  return front;
}

struct OrderCase {
  const char* name;
  Texts texts;
};

class SortEntryTableOrders : public testing::TestWithParam<OrderCase> {};

TEST_P(SortEntryTableOrders, GiveByteOrder) {
  EXPECT_EQ(Sorted(GetParam().texts), ByteOrder(GetParam().texts));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SortEntryTableOrders,
    testing::Values(
        OrderCase{"Empty", {}}, OrderCase{"One", {"A"}},
        OrderCase{"Two", {"B", "A"}}, OrderCase{"Three", {"B", "C", "A"}},
        OrderCase{"Random", RandomEntries(50'000, 1, 26)},
        OrderCase{"FewDistinct", RandomEntries(50'000, 2, 2)},
        OrderCase{"Ascending", Ascending(50'000)},
        OrderCase{"Descending", Reversed(Ascending(50'000))},
        OrderCase{"DescendingWithRepeats",
                  Reversed(ByteOrder(RandomEntries(50'000, 3, 2)))},
        OrderCase{"AllIdentical", Texts(50'000, "SAME.ZIP")},
        OrderCase{"SortedWithUploadsAppended",
                  WithTail(Ascending(50'000), RandomEntries(1'000, 4, 26))},
        OrderCase{"SortedWithEarlierEntriesAppended",
                  WithTail(Ascending(50'000), Reversed(Ascending(20'000)))},
        OrderCase{"OrganPipe", OrganPipe(50'000)}),
    [](const testing::TestParamInfo<OrderCase>& case_info) {
      return std::string(case_info.param.name);
    });

TEST(SortEntryTable, SortsOnlyTheSlotsAsked) {
  const Texts texts = {"D", "C", "B", "A", "0"};
  std::vector<sorter::EntrySlot> table = Table(texts);
  sorter::SortEntryTable(table, 1, 3);
  Texts out;
  for (const sorter::EntrySlot& slot : table) out.emplace_back(slot.text());
  EXPECT_EQ(out, (Texts{"D", "A", "B", "C", "0"}));
}

TEST(SwapEntryPointers, ExchangesTheReferencesNotTheTexts) {
  const std::string a_text = "A";
  const std::string b_text = "B";
  sorter::EntrySlot first(a_text);
  sorter::EntrySlot second(b_text);
  const char* const a = first.text().data();
  const char* const b = second.text().data();
  sorter::SwapEntryPointers(first, second);
  EXPECT_EQ(first.text().data(), b);
  EXPECT_EQ(second.text().data(), a);
}

}  // namespace
