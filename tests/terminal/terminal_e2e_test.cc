// The demo program in a real terminal (tmux at 80 x 25): glyphs, colours,
// keys, and the terminal it leaves behind on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tmux_harness.h"

namespace {

using test_support::TmuxOptions;
using test_support::TmuxSession;
using namespace std::chrono_literals;

constexpr std::string_view kReady = "Escape ends.";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Row(const TmuxSession& session, int row,
                bool with_colours = false) {
  const std::vector<std::string> lines = Lines(session.Capture(with_colours));
  return row <= static_cast<int>(lines.size()) ? lines[row - 1] : "";
}

class TerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }

  std::unique_ptr<TmuxSession> StartDemo(const std::string& mode,
                                         const TmuxOptions& options = {}) {
    auto session = TmuxSession::Start({CONSOLE_DEMO, mode}, options);
    EXPECT_TRUE(session->WaitForText(kReady)) << session->Capture();
    return session;
  }
};

TEST_F(TerminalTest, ShowsCodePageGlyphsAsUnicode) {
  const auto session = StartDemo("end");
  EXPECT_EQ(Row(*session, 12), "  ╔══╗ ┌──┐ ╒══╕");
  EXPECT_EQ(Row(*session, 14), "  ╚══╝ └──┘ ╘══╛");
  EXPECT_EQ(Row(*session, 17), "  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂");
  EXPECT_EQ(
      Row(*session, 18),
      "  ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐");
  const std::string row_19 = "  └┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀";
  EXPECT_EQ(Row(*session, 19).substr(0, row_19.size()), row_19);
  // The line-drawing set is never switched on.
  EXPECT_EQ(session->Capture(true).find("\x1b(0"), std::string::npos);
}

struct ColourCase {
  std::string term;
  bool bright_by_bold;
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.term; }

class ColourTest : public TerminalTest,
                   public testing::WithParamInterface<ColourCase> {};

// Row 3 holds foregrounds 0-F on black, row 4 the same on blue: DOS colour 9
// is bright blue, E yellow, F bright white.
TEST_P(ColourTest, BrightForegroundsAndEveryBackground) {
  const auto session =
      StartDemo("end", {.term = GetParam().term, .environment = {}});
  const std::string black_row = Row(*session, 3, true);
  const std::string blue_row = Row(*session, 4, true);
  if (GetParam().bright_by_bold) {
    EXPECT_NE(black_row.find("\x1b[1m\x1b[30m8"), std::string::npos)
        << black_row;
    EXPECT_EQ(black_row.find("\x1b[94m"), std::string::npos) << black_row;
    EXPECT_NE(black_row.find("\x1b[34m9"), std::string::npos) << black_row;
  } else {
    EXPECT_NE(black_row.find("\x1b[94m9"), std::string::npos) << black_row;
    EXPECT_NE(black_row.find("\x1b[93mE"), std::string::npos) << black_row;
    EXPECT_NE(black_row.find("\x1b[97mF"), std::string::npos) << black_row;
    EXPECT_EQ(black_row.find("\x1b[1m"), std::string::npos) << black_row;
  }
  EXPECT_NE(blue_row.find("\x1b[44m"), std::string::npos) << blue_row;
  EXPECT_NE(Row(*session, 10, true).find("\x1b[47m"), std::string::npos);
  // Grey on black is explicit, never the terminal's default colours.
  const std::string screen = session->Capture(true);
  EXPECT_NE(screen.find("\x1b[37m\x1b[40m"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\x1b[39m"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\x1b[49m"), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(
    Terms, ColourTest,
    testing::Values(ColourCase{"tmux-256color", false},
                    ColourCase{"xterm-256color", false},
                    ColourCase{"xterm", true}, ColourCase{"screen", true},
                    ColourCase{"linux", true}),
    [](const testing::TestParamInfo<ColourCase>& case_info) {
      std::string name = case_info.param.term;
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return name;
    });

struct KeyCase {
  std::vector<std::string> keys;  // tmux key names
  std::string bytes;              // or raw bytes
  std::string codes;              // what the demo shows
};

// Keys as tmux sends them; the demo lists the DOS codes it read.
TEST_F(TerminalTest, KeysArriveAsDosCodes) {
  const KeyCase cases[] = {
      {{"Up"}, "", "0 72"},        {{"Down"}, "", "0 80"},
      {{"Left"}, "", "0 75"},      {{"Right"}, "", "0 77"},
      {{"Home"}, "", "0 71"},      {{"End"}, "", "0 79"},
      {{"PgUp"}, "", "0 73"},      {{"PgDn"}, "", "0 81"},
      {{"IC"}, "", "0 82"},        {{"DC"}, "", "0 83"},
      {{"F1"}, "", "0 59"},        {{"F4"}, "", "0 62"},
      {{"F5"}, "", "0 63"},        {{"F10"}, "", "0 68"},
      {{"C-a"}, "", "1"},          {{"C-s"}, "", "19"},
      {{"C-q"}, "", "17"},         {{"C-c"}, "", "3"},
      {{"C-z"}, "", "26"},         {{"C-j"}, "", "10"},
      {{"Enter"}, "", "13"},       {{"Tab"}, "", "9"},
      {{"BSpace"}, "", "8"},       {{"x"}, "", "120"},
      {{"ü"}, "", "129"},          {{}, "\x1b[13;5u", "10"},
      {{}, "\x1b[27;5;13~", "10"}, {{}, "\x1b[1;5C", "0 77"},
  };
  const auto session = StartDemo("end");
  // The demo shows the last 70 characters of the codes read so far.
  std::string codes_read;
  for (const KeyCase& key : cases) {
    if (key.keys.empty()) {
      session->SendBytes(key.bytes);
    } else {
      session->SendKeys(key.keys);
    }
    codes_read += " " + key.codes + ";";
    const std::string expected =
        "Keys:" +
        codes_read.substr(codes_read.size() > 70 ? codes_read.size() - 70 : 0);
    const bool shown = session->WaitForText(expected);
    EXPECT_TRUE(shown) << (key.keys.empty() ? key.bytes : key.keys[0]) << "\n"
                       << Row(*session, 21);
    if (!shown) break;
  }
}

struct ExitCase {
  std::string name;
  std::string mode;
  std::string ending;  // a tmux key name, or "SIGTERM" or "SIGHUP"
  int exit_code;
  std::string last_text;  // on row 23
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitTest : public TerminalTest,
                 public testing::WithParamInterface<ExitCase> {};

pid_t DemoPid(const TmuxSession& session) {
  const std::string status = Row(session, 24);
  const std::size_t at = status.find("pid ");
  return at == std::string::npos ? 0 : std::atoi(status.c_str() + at + 4);
}

// However the program ends, its last screen stays, the terminal's modes are
// those it had before, there is no alternate screen to switch back from,
// and the cursor stands below the last row written.
TEST_P(ExitTest, LeavesLastScreenAndSaneTerminal) {
  const ExitCase& exit = GetParam();
  const auto session = StartDemo(exit.mode);
  session->SendKeys({"Up"});
  ASSERT_TRUE(session->WaitForText("Keys: 0 72;"));
  if (exit.ending == "SIGTERM" || exit.ending == "SIGHUP") {
    const pid_t pid = DemoPid(*session);
    ASSERT_GT(pid, 0);
    kill(pid, exit.ending == "SIGTERM" ? SIGTERM : SIGHUP);
  } else {
    session->SendKeys({exit.ending});
  }
  const std::optional<int> exit_code = session->WaitForExit();
  ASSERT_TRUE(exit_code.has_value()) << session->Capture();
  EXPECT_EQ(*exit_code, exit.exit_code);
  EXPECT_EQ(Row(*session, 1).substr(0, 13), " Console demo");
  EXPECT_EQ(Row(*session, 12), "  ╔══╗ ┌──┐ ╒══╕");
  EXPECT_EQ(Row(*session, 21), "Keys: 0 72;");
  EXPECT_EQ(Row(*session, 23).substr(0, exit.last_text.size()), exit.last_text);
  EXPECT_EQ(session->ModesAfter(), session->ModesBefore());
  EXPECT_FALSE(session->AlternateScreenOn());
  EXPECT_EQ(session->CursorPosition(), "0,24");
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ExitTest,
    testing::Values(
        ExitCase{"NormalEnd", "end", "Escape", 0, "Bye."},
        ExitCase{"StopWithMessage", "stop", "Escape", 0, "Stopped."},
        ExitCase{"FatalIoStop", "fatal", "Escape", 101,
                 "Runtime error 101 at "},
        ExitCase{"CtrlBreakKey", "end", "C-\\", 255, "^C"},
        ExitCase{"Sigterm", "end", "SIGTERM", 255, "^C"},
        ExitCase{"Sighup", "end", "SIGHUP", 255, "^C"},
        ExitCase{"Abort", "crash", "Escape", 128 + SIGABRT, ""},
        ExitCase{"SegmentationFault", "segv", "Escape", 128 + SIGSEGV, ""}),
    [](const testing::TestParamInfo<ExitCase>& case_info) {
      return case_info.param.name;
    });

// In a terminal too small for the screen the program asks for more room,
// and draws the whole screen once it has it.
TEST_F(TerminalTest, WaitsForAWindowLargeEnough) {
  auto session = TmuxSession::Start(
      {CONSOLE_DEMO, "end"},
      {.columns = 60, .rows = 20, .term = "tmux-256color", .environment = {}});
  ASSERT_TRUE(session->WaitForText("Please enlarge the window to 80 x 25."))
      << session->Capture();
  session->Resize(80, 25);
  ASSERT_TRUE(session->WaitForText(kReady)) << session->Capture();
  EXPECT_EQ(Row(*session, 12), "  ╔══╗ ┌──┐ ╒══╕");
  EXPECT_EQ(session->Capture().find("Please enlarge"), std::string::npos);
}

// In a larger terminal the screen stands at the top left and is drawn anew
// after a resize.
TEST_F(TerminalTest, DrawsAtTopLeftOfALargerTerminalAndRedrawsOnResize) {
  auto session = TmuxSession::Start(
      {CONSOLE_DEMO, "end"},
      {.columns = 100, .rows = 30, .term = "tmux-256color", .environment = {}});
  ASSERT_TRUE(session->WaitForText(kReady)) << session->Capture();
  session->Resize(90, 28);
  session->SendKeys({"Up"});
  ASSERT_TRUE(session->WaitForText("Keys: 0 72;")) << session->Capture();
  EXPECT_EQ(Row(*session, 12), "  ╔══╗ ┌──┐ ╒══╕");
  EXPECT_EQ(Row(*session, 1).substr(0, 13), " Console demo");
}

// A file list of the list kit on the terminal: its frame and header, the
// highlight bar in black on grey, marking and scrolling keys, and the screen
// and terminal it leaves.
TEST_F(TerminalTest, ListShowsFrameBarAndMarks) {
  auto session = TmuxSession::Start({CONSOLE_DEMO, "list"});
  ASSERT_TRUE(session->WaitForText("File 10")) << session->Capture();
  EXPECT_EQ(Row(*session, 2), "                   ╒═══════Files════════╕");
  EXPECT_EQ(Row(*session, 13), "                   ╘════════════════════╛");
  EXPECT_NE(Row(*session, 3, true).find("\x1b[30m\x1b[47m↑ File 01"),
            std::string::npos)
      << Row(*session, 3, true);
  session->SendKeys({"Space", "End"});
  ASSERT_TRUE(session->WaitForText("File 30")) << session->Capture();
  EXPECT_NE(Row(*session, 12, true).find("\x1b[30m\x1b[47m↓ File 30"),
            std::string::npos)
      << Row(*session, 12, true);
  session->SendKeys({"Enter"});
  const std::optional<int> exit_code = session->WaitForExit();
  ASSERT_TRUE(exit_code.has_value()) << session->Capture();
  EXPECT_EQ(*exit_code, 0);
  EXPECT_EQ(Row(*session, 23), "Ended with 3, choice 30, marks: 1");
  EXPECT_EQ(Row(*session, 1), "List demo");
  EXPECT_EQ(session->ModesAfter(), session->ModesBefore());
  EXPECT_EQ(session->CursorPosition(), "0,23");
}

}  // namespace
