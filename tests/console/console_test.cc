/*
 * Drives the console with scripted keys and checks what it returns and what the user would see. A
 * ScriptedBackend supplies the key codes and keeps the last screen presented, the bells and the
 * tones; the Console under test is built on top of it. The tests act through the Console and then
 * look at the backend, so a change that never reached the backend counts as not shown.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scripted_backend.h"

namespace console {
namespace {

struct ReadLineCase {
  const char* name;
  std::string keys;
  std::string line;
  std::string echo;  // row 1 as the user sees it after Enter
};

class ReadLineTest : public testing::TestWithParam<ReadLineCase> {};

TEST_P(ReadLineTest, EditsEchoesAndEndsTheLine) {
  const ReadLineCase& c = GetParam();
  ScriptedBackend backend(c.keys);
  Console console(backend);
  EXPECT_EQ(console.ReadLine(), c.line);
  // No key may be left over: the line ends at Enter and nowhere else, and ignored keys are still
  // consumed.
  EXPECT_EQ(backend.KeysLeft(), 0u);
  const std::string row = backend.LastScreen().RowText(1);
  EXPECT_EQ(row.substr(0, c.echo.size()), c.echo);
  // The rest of the row must be blank, which shows that backspace also clears the cell. For
  // "abc\b\bx" the row is "ax" and 78 spaces, with no trace of b or c.
  EXPECT_EQ(row.substr(c.echo.size()), std::string(80 - c.echo.size(), ' '));
  // Enter echoes a line end.
  EXPECT_EQ(backend.LastScreen().CursorColumn(), 1);
  EXPECT_EQ(backend.LastScreen().CursorRow(), 2);
}

// Extended keys arrive as two codes, and the second must not be taken for a typed letter. A line
// feed is ignored like the other control codes, so only the carriage return ends a line. Bytes
// above 127 are text and are kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadLineTest,
    testing::Values(
        ReadLineCase{"EnterAlone", "\r", "", ""},
        ReadLineCase{"Typed", "abc\r", "abc", "abc"},
        ReadLineCase{"BackspaceRubsOut", "abc\b\bx\r", "ax", "ax"},
        ReadLineCase{"BackspaceOnEmptyLine", "\b\ba\r", "a", "a"},
        ReadLineCase{"ExtendedKeysIgnored",
                     KeyScript({"a", Keys::Left, Keys::Del, "b", Keys::F10,
                                Keys::Enter}),
                     "ab", "ab"},
        ReadLineCase{"ControlKeysIgnored", "a\x1b\t\x01\nb\r", "ab", "ab"},
        ReadLineCase{"HighBytesKept", "\xcd\xb3\r", "\xcd\xb3", "\xcd\xb3"}),
    [](const auto& test) { return test.param.name; });

TEST(ReadLineTest, LineIsBoundedAt255Characters) {
  // The 45 characters beyond the limit are dropped, but the Enter after them must still end the
  // line.
  ScriptedBackend backend(std::string(300, 'q') + "\r");
  Console console(backend);
  EXPECT_EQ(console.ReadLine(), std::string(255, 'q'));
}

TEST(ConsoleTest, ReadKeyDeliversExtendedKeysAsTwoCodesWithoutEcho) {
  // The Down key is the code 0 followed by 80. ReadKey gives one code per call, so a caller that
  // gets 0 has to call again to learn which key it was.
  ScriptedBackend backend(KeyScript({"y", Keys::Down}));
  Console console(backend);
  EXPECT_EQ(console.ReadKey(), 'y');
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), 80);
  EXPECT_EQ(backend.LastScreen().RowText(1), std::string(80, ' '));
}

TEST(ConsoleTest, ExhaustedScriptThrows) {
  ScriptedBackend backend("a");
  Console console(backend);
  console.ReadKey();
  EXPECT_THROW(console.ReadKey(), ScriptExhausted);
}

TEST(ConsoleTest, SnapshotsShowTheScreenAtEachKeyPress) {
  // Four calls of ReadKey give only three snapshots, because the two codes of Down are one key
  // press. The snapshots hold the screen before each key: "first", then "second" after the clear,
  // then "secondthird". Reading the second code of Down adds none.
  ScriptedBackend backend(KeyScript({"1", Keys::Down, "2"}));
  backend.RecordSnapshots(true);
  Console console(backend);
  console.Write("first");
  console.ReadKey();
  console.ClearScreen();
  console.Write("second");
  console.ReadKey();
  console.ReadKey();
  console.Write("third");
  console.ReadKey();
  const auto& shots = backend.Snapshots();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].RowText(1).substr(0, 6), "first ");
  EXPECT_EQ(shots[1].RowText(1).substr(0, 7), "second ");
  EXPECT_EQ(shots[2].RowText(1).substr(0, 12), "secondthird ");
}

// The text colour is the screen's foreground (the screen's tests show that
// the background stays).
TEST(ConsoleTest, WritesArePresentedAtOnceInTheTextColour) {
  ScriptedBackend backend;
  Console console(backend);
  // Attribute 0x10 is background 1 with foreground 0; text colour 15 fills the low four bits and
  // gives 0x1F. The bell takes no cell, so the leading space lands on column 10, which is index 9
  // of the row text.
  console.SetAttribute(0x10);
  console.SetTextColor(15);
  console.GoTo(10, 10);
  console.Write("\a Hello ");
  EXPECT_EQ(backend.LastScreen().RowText(10).substr(9, 7), " Hello ");
  EXPECT_EQ(backend.LastScreen().At(10, 10).attribute, 0x1F);
  EXPECT_EQ(backend.Bells(), 1);
}

TEST(ConsoleTest, ClearScreenUsesTheCurrentColours) {
  ScriptedBackend backend;
  Console console(backend);
  console.Write("old");
  // The attribute changes after "old" is written, so both corners show that the clear takes the
  // new colours and not those already on the screen.
  console.SetAttribute(0x1E);
  console.ClearScreen();
  EXPECT_EQ(backend.LastScreen().At(1, 1), (Cell{' ', 0x1E}));
  EXPECT_EQ(backend.LastScreen().At(80, 25), (Cell{' ', 0x1E}));
}

TEST(ConsoleTest, ErrorToneIsTheBackendsTone) {
  ScriptedBackend backend;
  Console console(backend);
  console.ErrorTone();
  EXPECT_EQ(backend.Tones(), 1);
  EXPECT_EQ(backend.Bells(), 0);
}

TEST(UpCaseTest, ChangesAsciiLettersOnly) {
  // Covers all 256 byte values, so that accented CP437 letters are shown to stay unchanged along
  // with digits and signs.
  for (int code = 0; code < 256; ++code) {
    const auto character = static_cast<std::uint8_t>(code);
    const bool lower = code >= 'a' && code <= 'z';
    EXPECT_EQ(UpCase(character), lower ? code - 32 : code) << code;
  }
}

// The code is the place of the letter in the alphabet: K is the 11th, 0x0b, and Z the 26th, 0x1a.
TEST(KeysTest, CtrlLettersInEitherCase) {
  EXPECT_EQ(Keys::Ctrl('K'), "\x0b");
  EXPECT_EQ(Keys::Ctrl('k'), "\x0b");
  EXPECT_EQ(Keys::Ctrl('a'), "\x01");
  EXPECT_EQ(Keys::Ctrl('Z'), "\x1a");
}

}  // namespace
}  // namespace console
