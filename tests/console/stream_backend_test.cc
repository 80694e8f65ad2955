/*
 * Checks the exact bytes that a Console sends through a StreamBackend, once into a pipe and then
 * into a pseudo-terminal. Each test builds the backend and console in an inner block, so that
 * whatever their destructors write is sent before the reading end is compared. On a pipe or a dumb
 * terminal the output is plain UTF-8 text without escape sequences. On a terminal, colours,
 * clearing and cursor moves become escape sequences, and a colour reset closes the output.
 */
#include "console/stream_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/console.h"

namespace console {
namespace {

// What a sorter run writes: a cleared screen in bright white, a line, a
// message in yellow with its bell, a cursor move, a tone.
void WriteSorterLikeOutput(Console& console) {
  console.SetAttribute(15);
  console.ClearScreen();
  console.Write("Sorting C:\\BBS\\FILES\\");
  console.EndLine();
  console.SetTextColor(14);
  console.Write("\xCD\x07 x\b");
  console.GoTo(3, 5);
  console.WriteLine("done");
  console.ErrorTone();
}

TEST(StreamBackendTest, WithoutTerminalWritesPlainUtf8Lines) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  {
    StreamBackend backend(pipe_fds[1]);
    EXPECT_FALSE(backend.OnTerminal());
    Console console(backend);
    WriteSorterLikeOutput(console);
    // The explicit length of 7 keeps the zero byte and the "!" after it, where a C string would
    // end at the zero.
    console.Write(std::string_view("\r\n\x01\x18\x7f\x00!", 7));
  }
  // The write end must be closed before the loop below, or read would wait for more bytes instead
  // of reporting the end.
  close(pipe_fds[1]);
  std::string output;
  char buffer[256];
  ssize_t count;
  while ((count = read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    output.append(buffer, static_cast<std::size_t>(count));
  }
  close(pipe_fds[0]);
  // The colour changes, the clearing and the cursor move leave no trace, so "done" follows the
  // backspace directly. CR LF comes out as a lone newline, the codes 01, 18 and 7F as their code
  // page symbols, and the zero byte as a space.
  EXPECT_EQ(output,
            "Sorting C:\\BBS\\FILES\\\n\u2550\a x\bdone\n\a\n"
            "\u263a\u2191\u2302 !");
}

// A pseudo-terminal whose output processing is off, so that the master
// reads exactly the bytes the backend wrote.
class PtyTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(slave_, &modes), 0);
    // With OPOST on, the terminal could turn "\n" into "\r\n", hiding which of the two the backend
    // wrote.
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &modes), 0);
  }
  void TearDown() override {
    close(slave_);
    close(master_);
  }

  // The terminal hands its output on asynchronously: wait for the bytes.
  std::string ReadMaster(std::size_t size) {
    std::string bytes;
    // The size is a minimum: a chunk that brings extra bytes is kept whole, so surplus output
    // already waiting makes the comparison fail.
    while (bytes.size() < size) {
      pollfd ready{master_, POLLIN, 0};
      // Five seconds without data, or a poll error, ends the wait with a short string, so a
      // missing byte fails the comparison instead of hanging the test.
      if (poll(&ready, 1, 5000) != 1) break;
      char buffer[256];
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }

  int master_ = -1;
  int slave_ = -1;
};

TEST_F(PtyTest, OnTerminalClearsAndColoursExplicitly) {
  // GoTo(3, 5) takes column then row, while the escape sequence has the row first, hence "5;3H".
  // The last reset is sent when the block below ends.
  const std::string expected =
      "\x1b[0;97;40m\x1b[H\x1b[2J"
      "Sorting C:\\BBS\\FILES\\\r\n"
      "\x1b[0;93;40m\u2550\a x\b"
      "\x1b[5;3Hdone\r\n\a"
      "\x1b[0m";
  {
    StreamBackend backend(slave_);
    EXPECT_TRUE(backend.OnTerminal());
    Console console(backend);
    WriteSorterLikeOutput(console);
  }
  EXPECT_EQ(ReadMaster(expected.size()), expected);
}

TEST_F(PtyTest, ADumbTerminalGetsPlainLines) {
  const char* term = std::getenv("TERM");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
  // pointer is only compared with null, which tells an unset TERM from an empty one.
  const std::string saved = term == nullptr ? "" : term;
  setenv("TERM", "dumb", 1);
  {
    StreamBackend backend(slave_);
    EXPECT_FALSE(backend.OnTerminal());
    Console console(backend);
    console.WriteLine("Sorting");
  }
  if (term == nullptr) {
    unsetenv("TERM");
  } else {
    setenv("TERM", saved.c_str(), 1);
  }
  EXPECT_EQ(ReadMaster(8), "Sorting\n");
}

// The low four bits of the attribute select the text colour and the next three the background. For
// 0x1E, text colour 14 gives 93 and background 1 gives 44.
struct ColourCase {
  std::uint8_t attribute;
  const char* colours;
};

class PtyColourTest : public PtyTest,
                      public testing::WithParamInterface<ColourCase> {};

TEST_P(PtyColourTest, AttributeIsItsSixteenColours) {
  const std::string expected =
      std::string("\x1b[0;") + GetParam().colours + "mx\x1b[0m";
  {
    StreamBackend backend(slave_);
    Console console(backend);
    console.SetAttribute(GetParam().attribute);
    console.Write("x");
  }
  EXPECT_EQ(ReadMaster(expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PtyColourTest,
    testing::Values(ColourCase{0x07, "37;40"},  // grey on black, explicit
                    ColourCase{0x0F, "97;40"},  // bright white
                    ColourCase{0x00, "30;40"},
                    ColourCase{0x70, "30;47"},   // black on grey
                    ColourCase{0x1E, "93;44"},   // yellow on blue
                    ColourCase{0x4C, "91;41"},   // light red on red
                    ColourCase{0x36, "33;46"},   // brown on cyan
                    ColourCase{0x25, "35;42"},   // magenta on green
                    ColourCase{0x8F, "97;40"},   // the blink bit is ignored
                    ColourCase{0x09, "94;40"}),  // light blue
    [](const auto& test) {
      // Test names allow no punctuation, so the attribute appears in decimal: 0x1E becomes
      // Attribute30.
      return "Attribute" + std::to_string(test.param.attribute);
    });

TEST_F(PtyTest, ColoursAreSentOnlyWhenTheyChange) {
  // The "b" needs no sequence because its colours match those of "a". Going back to 7 sends grey
  // again, since white was the last colour sent.
  const std::string expected =
      "\x1b[0;37;40mab\x1b[0;97;40mc\x1b[0;37;40md\x1b[0m";
  {
    StreamBackend backend(slave_);
    Console console(backend);
    console.Write("a");
    console.Write("b");
    console.SetTextColor(15);
    console.Write("c");
    console.SetTextColor(7);
    console.Write("d");
  }
  EXPECT_EQ(ReadMaster(expected.size()), expected);
}

}  // namespace
}  // namespace console
