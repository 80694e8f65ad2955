/*
 * Checks DecodeKey, which gets the pending terminal bytes and a flag telling whether more may
 * follow, and answers with a status, the number of bytes used and the DOS codes of one key. Tables
 * of byte strings drive two parameterized suites, one for whole keys and one for unfinished
 * starts. The single tests after them cover the Escape key, several keys in one buffer,
 * Ctrl-Break, unknown keys and malformed input. Where a buffer holds more than one key, length
 * tells where the next begins.
 */
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace console {
namespace {

using std::string_literals::operator""s;

struct DecodeCase {
  std::string name;
  std::string bytes;
  std::string codes;  // the DOS code bytes of the one key the bytes make
};

// A key without a character is two bytes, a zero and then the scan code: Scan(72) is a zero and
// 'H'. The braces build the string from single characters, as a plain literal would end at the
// zero.
std::string Scan(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& case_info) {
  return case_info.param.name;
}

class WholeKeyTest : public testing::TestWithParam<DecodeCase> {};

// Each byte string is one complete key: it decodes the same whether or not
// more bytes may follow, and takes all of its bytes.
TEST_P(WholeKeyTest, DecodesToDosCodes) {
  const DecodeCase& c = GetParam();
  for (const bool more_may_come : {true, false}) {
    const KeyDecodeResult result = DecodeKey(c.bytes, more_may_come);
    EXPECT_EQ(result.status, KeyDecodeStatus::kKey)
        << "more: " << more_may_come;
    EXPECT_EQ(result.length, c.bytes.size()) << "more: " << more_may_come;
    EXPECT_EQ(result.codes, c.codes) << "more: " << more_may_come;
  }
}

// A plain literal converts to std::string only up to its first zero byte, so Ctrl-@ needs the s
// suffix or its case would be empty. Characters beyond ASCII come in as UTF-8 and go out as one
// code page 437 byte: c3 a7 is U+00E7, which is 87 there.
const DecodeCase kCharacterKeys[] = {
    {"Letter", "a", "a"},
    {"Digit", "7", "7"},
    {"Space", " ", " "},
    {"Enter", "\r", "\r"},
    {"CtrlJIsCtrlEnter", "\n", "\n"},
    {"Tab", "\t", "\t"},
    {"BackspaceDel", "\x7f", "\b"},
    {"BackspaceCtrlH", "\b", "\b"},
    {"CtrlA", "\x01", "\x01"},
    {"CtrlC", "\x03", "\x03"},
    {"CtrlQ", "\x11", "\x11"},
    {"CtrlS", "\x13", "\x13"},
    {"CtrlZ", "\x1a", "\x1a"},
    {"CtrlAtIsExtended", "\0"s, Scan(3)},
    {"Utf8LatinSmallCWithCedilla", "\xc3\xa7", "\x87"},
    {"Utf8UUmlaut", "\xc3\xbc", "\x81"},
    {"Utf8Pound", "\xc2\xa3", "\x9c"},
    {"Utf8BoxDrawing", "\xe2\x95\x90", "\xcd"},
    {"Utf8FullBlock", "\xe2\x96\x88", "\xdb"},
    {"Utf8NoBreakSpace", "\xc2\xa0", "\xff"},
};
INSTANTIATE_TEST_SUITE_P(Characters, WholeKeyTest,
                         testing::ValuesIn(kCharacterKeys),
                         CaseName<DecodeCase>);

// The number after the semicolon is the modifier, 1 plus Shift 1, Alt 2 and Ctrl 4. So 1;5C is
// Ctrl-Right and 1;8D is Left with all three, yet the codes stay 77 and 75.
const DecodeCase kKeysWithoutCharacter[] = {
    // xterm, normal and application cursor mode.
    {"UpCsi", "\x1b[A", Scan(72)},
    {"DownCsi", "\x1b[B", Scan(80)},
    {"RightCsi", "\x1b[C", Scan(77)},
    {"LeftCsi", "\x1b[D", Scan(75)},
    {"UpSs3", "\x1bOA", Scan(72)},
    {"DownSs3", "\x1bOB", Scan(80)},
    {"RightSs3", "\x1bOC", Scan(77)},
    {"LeftSs3", "\x1bOD", Scan(75)},
    {"HomeCsi", "\x1b[H", Scan(71)},
    {"EndCsi", "\x1b[F", Scan(79)},
    {"HomeSs3", "\x1bOH", Scan(71)},
    {"EndSs3", "\x1bOF", Scan(79)},
    // Modified keys count as the plain key.
    {"ShiftUp", "\x1b[1;2A", Scan(72)},
    {"CtrlRight", "\x1b[1;5C", Scan(77)},
    {"CtrlAltShiftLeft", "\x1b[1;8D", Scan(75)},
    {"CtrlHome", "\x1b[1;5H", Scan(71)},
    {"ShiftEnd", "\x1b[1;2F", Scan(79)},
    {"CtrlPgDn", "\x1b[6;5~", Scan(81)},
    {"ShiftDel", "\x1b[3;2~", Scan(83)},
    {"ShiftF1", "\x1b[1;2P", Scan(59)},
    {"CtrlF5", "\x1b[15;5~", Scan(63)},
    {"Ss3ModifiedF2", "\x1bO5Q", Scan(60)},
    // Linux console, tmux, screen, rxvt.
    {"HomeVt220", "\x1b[1~", Scan(71)},
    {"EndVt220", "\x1b[4~", Scan(79)},
    {"HomeRxvt", "\x1b[7~", Scan(71)},
    {"EndRxvt", "\x1b[8~", Scan(79)},
    {"CtrlPgUpRxvt", "\x1b[5^", Scan(73)},
    {"Ins", "\x1b[2~", Scan(82)},
    {"Del", "\x1b[3~", Scan(83)},
    {"PgUp", "\x1b[5~", Scan(73)},
    {"PgDn", "\x1b[6~", Scan(81)},
    {"ShiftTab", "\x1b[Z", Scan(15)},
    // F1-F10 in their xterm, vt100, vt220 and Linux console forms.
    {"F1Vt100", "\x1bOP", Scan(59)},
    {"F2Vt100", "\x1bOQ", Scan(60)},
    {"F3Vt100", "\x1bOR", Scan(61)},
    {"F4Vt100", "\x1bOS", Scan(62)},
    {"F1Vt220", "\x1b[11~", Scan(59)},
    {"F4Vt220", "\x1b[14~", Scan(62)},
    {"F1Linux", "\x1b[[A", Scan(59)},
    {"F2Linux", "\x1b[[B", Scan(60)},
    {"F3Linux", "\x1b[[C", Scan(61)},
    {"F4Linux", "\x1b[[D", Scan(62)},
    {"F5Linux", "\x1b[[E", Scan(63)},
    {"F5", "\x1b[15~", Scan(63)},
    {"F6", "\x1b[17~", Scan(64)},
    {"F7", "\x1b[18~", Scan(65)},
    {"F8", "\x1b[19~", Scan(66)},
    {"F9", "\x1b[20~", Scan(67)},
    {"F10", "\x1b[21~", Scan(68)},
};
INSTANTIATE_TEST_SUITE_P(Sequences, WholeKeyTest,
                         testing::ValuesIn(kKeysWithoutCharacter),
                         CaseName<DecodeCase>);

// Terminals that tell Ctrl-Enter from Enter report it as a modified key; it
// arrives as Ctrl-J like on DOS.
const DecodeCase kModifiedCharacterKeys[] = {
    {"CtrlEnterModifyOtherKeys", "\x1b[27;5;13~", "\n"},
    {"CtrlEnterCsiU", "\x1b[13;5u", "\n"},
    {"ShiftEnterCsiU", "\x1b[13;2u", "\r"},
    {"EnterCsiU", "\x1b[13u", "\r"},
    {"CtrlACsiU", "\x1b[97;5u", "\x01"},
    {"ShiftTabCsiU", "\x1b[9;2u", Scan(15)},
    {"EscapeCsiU", "\x1b[27u", "\x1b"},
    {"ShiftLetterModifyOtherKeys", "\x1b[27;2;65~", "A"},
};
// The two forms in this table order their numbers differently: 27;5;13~ has the modifier before
// the character, 13;5u after it. Both say Ctrl with 13, Enter, and give 10.
INSTANTIATE_TEST_SUITE_P(ModifiedCharacters, WholeKeyTest,
                         testing::ValuesIn(kModifiedCharacterKeys),
                         CaseName<DecodeCase>);

struct PartialCase {
  std::string name;
  std::string bytes;
};
void PrintTo(const PartialCase& c, std::ostream* os) { *os << c.name; }

class UnfinishedTest : public testing::TestWithParam<PartialCase> {};

// The start of a sequence waits for the rest while it may come, and once the
// Escape delay has passed it is dropped whole: none of its bytes becomes a
// character key.
TEST_P(UnfinishedTest, WaitsThenDropsWhole) {
  const std::string& bytes = GetParam().bytes;
  const KeyDecodeResult waiting = DecodeKey(bytes, true);
  EXPECT_EQ(waiting.status, KeyDecodeStatus::kNeedMore);
  // Nothing is used up while waiting, so the same bytes can be tried again with more behind them.
  EXPECT_EQ(waiting.length, 0u);
  const KeyDecodeResult late = DecodeKey(bytes, false);
  EXPECT_EQ(late.status, KeyDecodeStatus::kIgnored);
  EXPECT_EQ(late.length, bytes.size());
}

const PartialCase kUnfinished[] = {
    {"Csi", "\x1b["},
    {"Ss3", "\x1bO"},
    {"CsiParameters", "\x1b[1;5"},
    {"CtrlEnterHalf", "\x1b[27;5;1"},
    {"LinuxFunctionKey", "\x1b[["},
    {"Utf8TwoOfThree", "\xe2\x95"},
    {"Utf8OneOfTwo", "\xc3"},
};
INSTANTIATE_TEST_SUITE_P(Sequences, UnfinishedTest,
                         testing::ValuesIn(kUnfinished), CaseName<PartialCase>);

// The byte 1b is both the Escape key and the start of the key sequences, so only the flag decides.
// Unlike the longer unfinished starts, it becomes a key when no more may come.
TEST(EscapeTest, LoneEscapeWaitsForTheDelayThenIsTheEscapeKey) {
  EXPECT_EQ(DecodeKey("\x1b", true).status, KeyDecodeStatus::kNeedMore);
  const KeyDecodeResult alone = DecodeKey("\x1b", false);
  EXPECT_EQ(alone.status, KeyDecodeStatus::kKey);
  EXPECT_EQ(alone.codes, "\x1b");
  EXPECT_EQ(alone.length, 1u);
}

// A second byte that opens no sequence settles the matter at once, even while more may come.
// Length 1 leaves the y, Escape or Enter for the next call.
TEST(EscapeTest, EscapeBeforeAnotherKeyIsTwoKeys) {
  for (const std::string bytes : {"\x1by", "\x1b\x1b", "\x1b\r"}) {
    const KeyDecodeResult first = DecodeKey(bytes, true);
    EXPECT_EQ(first.status, KeyDecodeStatus::kKey);
    EXPECT_EQ(first.codes, "\x1b");
    EXPECT_EQ(first.length, 1u);
  }
}

TEST(DecodeKeyTest, TakesOnlyTheFirstKeyOfSeveral) {
  const std::string bytes = "\x1b[A\x1bOPq";
  const KeyDecodeResult up = DecodeKey(bytes, true);
  EXPECT_EQ(up.codes, Scan(72));
  // The offsets below rest on these lengths: Up fills bytes 0 to 2, F1 3 to 5, and q stands at 6.
  // A wrong length therefore ends the test.
  ASSERT_EQ(up.length, 3u);
  const KeyDecodeResult f1 = DecodeKey(std::string_view(bytes).substr(3), true);
  EXPECT_EQ(f1.codes, Scan(59));
  ASSERT_EQ(f1.length, 3u);
  EXPECT_EQ(DecodeKey(std::string_view(bytes).substr(6), true).codes, "q");
}

TEST(DecodeKeyTest, CtrlBackslashIsCtrlBreakAndNoKey) {
  for (const std::string bytes : {"\x1c", "\x1b[92;5u"}) {
    const KeyDecodeResult result = DecodeKey(bytes, true);
    EXPECT_EQ(result.status, KeyDecodeStatus::kCtrlBreak);
    EXPECT_EQ(result.length, bytes.size());
    EXPECT_TRUE(result.codes.empty());
  }
}

// Keys the DOS keyboard does not have are swallowed whole, never leaking the
// bytes of their sequence as characters.
TEST(DecodeKeyTest, UnknownKeysAreDroppedWhole) {
  // The flag is true, so each sequence must be known as complete by its last byte and not by the
  // delay. Enter with modifier 3, Alt, is dropped although 13;2u and 13;5u give keys.
  for (const std::string bytes :
       {"\x1b[23~", "\x1b[24;5~", "\x1b[99~", "\x1b[E", "\x1b[?1;2c",
        "\x1b[13;3u", "\x1b[ q", "\x1bOz", "\x1b[[Z", "\xe2\x82\xac" /* euro */,
        "\xf0\x9f\x98\x80" /* emoji */,
        "\xe2\x80\xa2" /* bullet, glyph of 7 */}) {
    const KeyDecodeResult result = DecodeKey(bytes, true);
    EXPECT_EQ(result.status, KeyDecodeStatus::kIgnored)
        << testing::PrintToString(bytes);
    EXPECT_EQ(result.length, bytes.size()) << testing::PrintToString(bytes);
  }
}

TEST(DecodeKeyTest, MalformedBytesAreDroppedAndTheNextKeyStandsAlone) {
  // A sequence cut short by a byte that cannot belong to it.
  const KeyDecodeResult cut = DecodeKey("\x1b[1\x1b[B", true);
  // The second Escape cannot belong to the first sequence, so only the three bytes before it go
  // and ESC [ B stays whole.
  EXPECT_EQ(cut.status, KeyDecodeStatus::kIgnored);
  EXPECT_EQ(cut.length, 3u);
  // A stray continuation byte, an overlong form, a lead without its tail.
  EXPECT_EQ(DecodeKey("\x80z", true).length, 1u);
  // c0 af would spell the slash, 2f, in two bytes, but UTF-8 allows only the shortest form.
  EXPECT_EQ(DecodeKey("\xc0\xaf", true).status, KeyDecodeStatus::kIgnored);
  const KeyDecodeResult lead = DecodeKey("\xc3z", true);
  EXPECT_EQ(lead.status, KeyDecodeStatus::kIgnored);
  EXPECT_EQ(lead.length, 1u);
}

// The 102 bytes hold parameters and no final byte. Even with more to come the decoder must give
// up, or such a stream would keep its reader waiting. The bounds leave the exact limit open.
TEST(DecodeKeyTest, EndlessSequenceIsCutAtItsLongestLength) {
  const std::string bytes = "\x1b[" + std::string(100, '1');
  const KeyDecodeResult result = DecodeKey(bytes, true);
  EXPECT_EQ(result.status, KeyDecodeStatus::kIgnored);
  EXPECT_GT(result.length, 2u);
  EXPECT_LT(result.length, bytes.size());
}

// An empty buffer is neither a key nor something to drop, even when no more may come; kIgnored
// would claim that bytes were thrown away.
TEST(DecodeKeyTest, NothingPendingNeedsMore) {
  EXPECT_EQ(DecodeKey("", true).status, KeyDecodeStatus::kNeedMore);
  EXPECT_EQ(DecodeKey("", false).status, KeyDecodeStatus::kNeedMore);
}

}  // namespace
}  // namespace console
