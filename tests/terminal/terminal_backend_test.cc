// The backend on a pseudo-terminal: what it sends, the keys it reads, the
// modes it sets and gives back, and the errors of a terminal that fails.
#include "console/terminal/terminal_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/screen.h"

namespace console {
namespace {

// Owns both ends of a pseudo-terminal. The backend under test gets the slave as its terminal,
// while the test acts on the master as keyboard, with Type, and as display, with Sent.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    // The slave can be opened only after grantpt and unlockpt.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ioctl(master_, TIOCSWINSZ, &size);
  }
  ~PseudoTerminal() {
    CloseMaster();
    close(slave_);
  }

  int slave() const { return slave_; }
  // Also called by a test to make the terminal go away; the -1 keeps the destructor from closing
  // the descriptor a second time.
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  void Type(const std::string& bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // Everything the terminal has been sent so far.
  std::string Sent() const {
    std::string sent;
    char buffer[4096];
    pollfd ready{master_, POLLIN, 0};
    // A timeout of 0 takes only what is already waiting. Reading removes it, so a second call
    // returns just what was sent since the first.
    while (poll(&ready, 1, 0) > 0) {
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) break;
      sent.append(buffer, static_cast<std::size_t>(count));
    }
    return sent;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

class TerminalBackendTest : public testing::Test {
 protected:
  // Runs before the test body makes its backend, so the expected sequences do not depend on the
  // TERM the tests were started with.
  void SetUp() override { setenv("TERM", "xterm-256color", 1); }
  PseudoTerminal pty_;
};

TEST_F(TerminalBackendTest, DrawsTheModelAndSendsOnlyChanges) {
  TerminalBackend backend(pty_.slave(), pty_.slave());
  Screen screen;
  screen.SetAttribute(0x1E);
  screen.Write("\xC9\xCD Hello");
  ASSERT_EQ(backend.Present(screen), dos::DosError::kOk);
  const std::string first = pty_.Sent();
  EXPECT_NE(first.find("╔═ Hello"), std::string::npos);
  // Attribute 1E is DOS background 1, blue, with foreground E, yellow. ANSI numbers blue as 4,
  // hence 44, and bright yellow as 93.
  EXPECT_NE(first.find("\x1b[93m\x1b[44m"), std::string::npos);
  // No alternate screen, no line-drawing character set.
  EXPECT_EQ(first.find("\x1b[?1049h"), std::string::npos);
  EXPECT_EQ(first.find("\x1b(0"), std::string::npos);
  screen.Write("!");
  ASSERT_EQ(backend.Present(screen), dos::DosError::kOk);
  EXPECT_EQ(pty_.Sent().find("Hello"), std::string::npos);
}

TEST_F(TerminalBackendTest, BellsOfTheModelAreSounded) {
  TerminalBackend backend(pty_.slave(), pty_.slave());
  Screen screen;
  screen.Write("\a\a");
  ASSERT_EQ(backend.Present(screen), dos::DosError::kOk);
  const std::string sent = pty_.Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 2);
}

TEST_F(TerminalBackendTest, RawModesWhileOpenAndTheOldModesAfter) {
  termios before{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &before), 0);
  {
    TerminalBackend backend(pty_.slave(), pty_.slave());
    termios raw{};
    ASSERT_EQ(tcgetattr(pty_.slave(), &raw), 0);
    // With ISIG off Ctrl-C comes in as byte 3, with IXON off Ctrl-S as 19, and with ICRNL off
    // Enter stays 13 instead of turning into 10, the code of Ctrl-J.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  }
  termios after{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST_F(TerminalBackendTest, KeysArriveAsDosCodeBytes) {
  TerminalBackend backend(pty_.slave(), pty_.slave());
  pty_.Type("\x1b[Aq\x1bOP\r\x13\x03");
  // Each call gives one byte, so the six keys typed take eight calls: Up is 0 and then 72, F1 is 0
  // and then 59.
  for (const int expected : {0, 72, int{'q'}, 0, 59, 13, 19, 3}) {
    const dos::DosResult<std::uint8_t> code = backend.ReadKeyCode();
    ASSERT_TRUE(code.ok());
    EXPECT_EQ(code.value(), expected);
  }
}

TEST_F(TerminalBackendTest, LoneEscapeIsTheEscapeKeyAfterTheDelay) {
  TerminalBackend backend(pty_.slave(), pty_.slave());
  pty_.Type("\x1b");
  const dos::DosResult<std::uint8_t> code = backend.ReadKeyCode();
  ASSERT_TRUE(code.ok());
  EXPECT_EQ(code.value(), 27);
}

// The Escape key is told from the start of a key sequence within ESCDELAY
// milliseconds when that is set, else within 25: the rest of a sequence
// that comes within the delay completes it (Up: 0, 72), later it is keys
// of its own after the Escape key.
struct EscapeDelayCase {
  const char* name;
  const char* escape_delay;  // nullptr: not set
  // Kept far from the delay on either side, so that a slow machine does not change the outcome:
  // 300 against 2000, 800 against 100.
  int gap_ms;
  std::vector<int> codes;
};

class EscapeDelay : public TerminalBackendTest,
                    public testing::WithParamInterface<EscapeDelayCase> {
 protected:
  // The environment belongs to the whole process, so a value left behind would reach the tests
  // that run later.
  void TearDown() override { unsetenv("ESCDELAY"); }
};

TEST_P(EscapeDelay, DecidesBetweenEscapeAndASequence) {
  const EscapeDelayCase& param = GetParam();
  if (param.escape_delay != nullptr) {
    setenv("ESCDELAY", param.escape_delay, 1);
  } else {
    unsetenv("ESCDELAY");
  }
  TerminalBackend backend(pty_.slave(), pty_.slave());
  std::thread typist([&] {
    pty_.Type("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(param.gap_ms));
    // The q ends the keys read, however they were told apart.
    pty_.Type("[Aq");
  });
  std::vector<int> codes;
  for (;;) {
    const dos::DosResult<std::uint8_t> code = backend.ReadKeyCode();
    ASSERT_TRUE(code.ok());
    if (code.value() == 'q') break;
    codes.push_back(code.value());
  }
  typist.join();
  EXPECT_EQ(codes, param.codes);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, EscapeDelay,
    testing::Values(
        EscapeDelayCase{"SetLongerThanTheGap", "2000", 300, {0, 72}},
        EscapeDelayCase{"SetShorterThanTheGap", "100", 800, {27, '[', 'A'}},
        EscapeDelayCase{"UnsetIsShort", nullptr, 500, {27, '[', 'A'}},
        EscapeDelayCase{"NotANumberIsTheDefault", "soon", 500, {27, '[', 'A'}}),
    [](const testing::TestParamInfo<EscapeDelayCase>& test_case) {
      return std::string(test_case.param.name);
    });

TEST_F(TerminalBackendTest, DroppedKeysAreGone) {
  TerminalBackend backend(pty_.slave(), pty_.slave());
  pty_.Type("abc");
  // Reading the a first shows that the typed input has arrived; b and c must then go, wherever
  // they wait.
  ASSERT_EQ(backend.ReadKeyCode().value(), 'a');
  backend.DropPendingKeys();
  pty_.Type("z");
  EXPECT_EQ(backend.ReadKeyCode().value(), 'z');
}

TEST_F(TerminalBackendTest, TerminalThatWentAwayIsWriteFault) {
  TerminalBackend backend(pty_.slave(), pty_.slave());
  Screen screen;
  ASSERT_EQ(backend.Present(screen), dos::DosError::kOk);
  // The slave descriptor stays open but has no other end, and on Linux a write to it then fails
  // with EIO. The Present before this shows that the backend worked until then.
  pty_.CloseMaster();
  screen.Write("gone");
  EXPECT_EQ(backend.Present(screen), dos::DosError::kWriteFault);
  EXPECT_EQ(backend.ReadKeyCode().error(), dos::DosError::kReadFault);
}

TEST_F(TerminalBackendTest, FullDeviceIsDiskWriteError) {
  // Every write to /dev/full fails with ENOSPC, as on a full disk, which must be told apart from
  // the write fault of a lost terminal. Input still comes from the pseudo-terminal.
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  {
    TerminalBackend backend(pty_.slave(), full);
    Screen screen;
    EXPECT_EQ(backend.Present(screen), dos::DosError::kDiskWriteError);
  }
  close(full);
}

}  // namespace
}  // namespace console
