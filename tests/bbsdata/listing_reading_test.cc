// The reading rules every listing is read by.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bbsdata/listing.h"
#include "tests/support/scratch_tree.h"

namespace {

using Lines = std::vector<std::string>;

// The line into a string of its own, a view of the reader's buffer, or a
// view of the whole text in memory.
enum class Reader { kCopying, kViewing, kScanning };

// The sorter's way: test for the end of the text before every line.
Lines ReadAllLines(std::string_view bytes, Reader way) {
  // The scanner works on bytes directly, so this way needs no file. Its lines are copied into
  // strings before the next one is taken.
  if (way == Reader::kScanning) {
    Lines lines;
    bbsdata::ListingLineScanner scanner(bytes);
    while (!scanner.TextEnded()) lines.emplace_back(scanner.NextLine());
    return lines;
  }
  test_support::ScratchTree tree;
  tree.WriteFile("LIST.BBS", bytes);
  dos::DosDisk disk = tree.Disk();
  // A failed read fails the test and ends the lines read so far; it is not
  // the programs' fatal stop, which would end the test process at once.
  dos::DosResult<dos::TextReader> opened =
      disk.OpenTextForReading("\\LIST.BBS");
  if (!opened.ok()) {
    ADD_FAILURE() << "open: DOS error " << dos::DosErrorNumber(opened.error());
    return {};
  }
  dos::TextReader& reader = opened.value();
  Lines lines;
  std::string line;
  for (;;) {
    // The test must come before each read, because a read at the end succeeds with an empty line
    // and could not be told from a real empty line.
    const dos::DosResult<bool> ended = bbsdata::ListingTextEnded(reader);
    if (!ended.ok() || ended.value()) {
      // Both ways out pass here: at the true end the error is kOk, and after a failed test of the
      // end this line reports it.
      EXPECT_EQ(ended.error(), dos::DosError::kOk);
      return lines;
    }
    if (way == Reader::kCopying) {
      const dos::DosError read = bbsdata::ReadListingLine(reader, &line);
      EXPECT_EQ(read, dos::DosError::kOk);
      if (read != dos::DosError::kOk) return lines;
      lines.push_back(line);
    } else {
      const dos::DosResult<std::string_view> next =
          bbsdata::NextListingLine(reader, &line);
      EXPECT_EQ(next.error(), dos::DosError::kOk);
      if (!next.ok()) return lines;
      // The view is copied at once, since the next read may change the memory it points to.
      lines.emplace_back(next.value());
    }
  }
}

struct ReadingCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

class ReadingRules : public testing::TestWithParam<ReadingCase> {};

// One table serves the three ways of reading, so a rule that is changed in one of them and not in
// the others fails here.
TEST_P(ReadingRules, GiveTheLinesOfTheText) {
  EXPECT_EQ(ReadAllLines(GetParam().bytes, Reader::kCopying), GetParam().lines);
  EXPECT_EQ(ReadAllLines(GetParam().bytes, Reader::kViewing), GetParam().lines);
  EXPECT_EQ(ReadAllLines(GetParam().bytes, Reader::kScanning),
            GetParam().lines);
}

// A line keeps 255 characters at most: of these 300 the last 45 are dropped, and they do not come
// back as a line of their own.
const std::string k300(300, 'x');
const std::string k255(255, 'x');

// An LF belongs to the line end only directly after a CR, and only one does: "one\r\n\ntwo" gives
// "one" and "\ntwo". Byte 26 ends the text, and characters before it still count as a line, but at
// the start of a line it adds no empty one. In a new case, mind that "\x1A" takes in any
// hexadecimal digit that follows it in the same literal, so a text starting with a to f needs a
// literal of its own.
INSTANTIATE_TEST_SUITE_P(
    Listing, ReadingRules,
    testing::Values(
        ReadingCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
        ReadingCase{"CrAlone", "one\rtwo\r", {"one", "two"}},
        ReadingCase{"LfAloneIsACharacter", "one\ntwo\r\n", {"one\ntwo"}},
        ReadingCase{
            "LfAfterCrLfStartsTheNextLine", "one\r\n\ntwo", {"one", "\ntwo"}},
        ReadingCase{"EmptyLines", "\r\n\r\n", {"", ""}},
        ReadingCase{"CtrlZMidFile", "one\r\ntwo\x1Athree\r\n", {"one", "two"}},
        ReadingCase{"CtrlZAtLineStart", "one\r\n\x1Atwo\r\n", {"one"}},
        ReadingCase{"CtrlZAtStart", "\x1Aone\r\n", {}},
        ReadingCase{"Empty", "", {}},
        ReadingCase{"LastLineWithoutLineEnd", "one\r\nlast", {"one", "last"}},
        ReadingCase{"LongLineCutThenNextFromItsStart",
                    k300 + "\r\nnext\r\n",
                    {k255, "next"}},
        ReadingCase{"LongLineCutAtCtrlZ", k300 + "\x1A" + "after", {k255}},
        ReadingCase{"LongLineEndedByCrAlone", k300 + "\rnext", {k255, "next"}},
        ReadingCase{"Exactly255", k255 + "\r\nnext", {k255, "next"}}),
    [](const testing::TestParamInfo<ReadingCase>& case_info) {
      return std::string(case_info.param.name);
    });

// Line ends, byte 26 and long lines wherever the reader's buffer ends:
// a big text read whole against the rules applied to it in one piece.
Lines ReadByTheRules(const std::string& bytes) {
  Lines lines;
  std::size_t at = 0;
  // Byte 26 at the start of a line ends the text here. When it ends a line further on, at is left
  // standing on it, so this same condition stops the loop next time.
  while (at < bytes.size() && bytes[at] != 26) {
    std::size_t stop = at;
    while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != 26)
      ++stop;
    // The line is cut to 255, but at moves on to stop, so the rest of a long line is skipped. With
    // "ab\r\n\ncd" the first line is "ab", at becomes 4, and the second line is "\ncd".
    lines.push_back(bytes.substr(at, std::min<std::size_t>(stop - at, 255)));
    at = stop;
    if (at < bytes.size() && bytes[at] == '\r') {
      ++at;
      if (at < bytes.size() && bytes[at] == '\n') ++at;
    }
  }
  return lines;
}

TEST(ReadingRules, HoldAcrossBufferBoundaries) {
  // The fixed seed gives the same text in each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string bytes;
  const char* const ends[] = {"\r\n", "\r", "\n", "\r\n\n"};
  while (bytes.size() < 3'000'000) {
    // Lengths run from 0 to 299, so some lines are empty and those of 256 or more are cut. An "\n"
    // drawn as the end joins a line to the next one, which makes still longer lines.
    const std::size_t length = random() % 300;
    bytes.append(length, static_cast<char>('a' + random() % 26));
    bytes.append(ends[random() % 4]);
  }
  bytes.append("tail");
  const Lines expected = ReadByTheRules(bytes);
  for (Reader way : {Reader::kCopying, Reader::kViewing, Reader::kScanning}) {
    EXPECT_EQ(ReadAllLines(bytes, way), expected);
    // "tail" has no line end, so the mark ends both that line and the text; the lines stay the
    // same and the junk is not seen.
    EXPECT_EQ(ReadAllLines(bytes + "\x1A" + "junk\r\n", way), expected);
  }
}

TEST(ReadingRules, AtTheEndTheLineIsEmpty) {
  test_support::ScratchTree tree;
  tree.WriteFile("LIST.BBS", "");
  dos::DosDisk disk = tree.Disk();
  dos::DosResult<dos::TextReader> reader =
      disk.OpenTextForReading("\\LIST.BBS");
  ASSERT_EQ(reader.error(), dos::DosError::kOk);
  // The old content shows that a read at the end clears the string and does not merely leave it
  // alone.
  std::string line = "left over";
  ASSERT_EQ(bbsdata::ReadListingLine(reader.value(), &line),
            dos::DosError::kOk);
  EXPECT_EQ(line, "");
}

struct EntryCase {
  const char* name;
  std::string line;
  bool entry;
};

class EntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryTest, TellsEntriesByTheCommaAt18) {
  EXPECT_EQ(bbsdata::IsListingEntry(GetParam().line), GetParam().entry);
}

// Columns count from 1: twelve characters of name and five spaces put the comma at 18. The first
// comma of the line decides, so a line with one inside the name is no entry even though another
// stands at 18.
INSTANTIATE_TEST_SUITE_P(
    Listing, EntryTest,
    testing::Values(
        EntryCase{"CommaAt18", "FILENAME.ZIP     ,  1234 desc", true},
        EntryCase{"CommaAt18EndsTheLine", "FILENAME.ZIP     ,", true},
        EntryCase{"CommaAt17", "FILENAME.ZIP    ,  1234 desc", false},
        EntryCase{"CommaAt19", "FILENAME.ZIP      ,  1234 desc", false},
        EntryCase{"CommasAt10And18", "FILENAME,.ZIP    ,  1234", false},
        EntryCase{"Empty", "", false},
        EntryCase{"NoComma", "---- New uploads ----", false}),
    [](const testing::TestParamInfo<EntryCase>& case_info) {
      return std::string(case_info.param.name);
    });

// The name is taken by position alone, with the spaces that pad it: eleven characters and three
// spaces. The commas play no part, so a caller that wants the bare name has to trim it.
TEST(EntryFileName, IsTheFirst14Characters) {
  EXPECT_EQ(bbsdata::EntryFileName("PKZ204G.EXE   ,  ,  202574 desc"),
            "PKZ204G.EXE   ");
}

}  // namespace
