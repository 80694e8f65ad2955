/*
 * Drives DosFile and TextWriter against real host files, a full device, a child with a file size
 * limit and a pipe. The tests act through the DOS-style calls, then check the DosError or byte
 * count that comes back and, in several cases, the bytes left on disk. A block write that falls
 * short is a success with a smaller count, while WriteAll and TextWriter turn the shortfall into
 * kDiskWriteError. TextWriter buffers, so its files are compared only after Close.
 */
#include "dos/dos_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/text_file.h"
#include "tests/dos/child_process.h"
#include "tests/support/scratch_tree.h"

namespace dos {
namespace {

std::span<const std::byte> Bytes(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

DosFile OpenHost(const std::string& path, int flags) {
  return DosFile(::open(path.c_str(), flags | O_CLOEXEC, 0644));
}

TEST(DosFileTest, ReadsWholeRecordsAndAnswers100PastTheEnd) {
  test_support::ScratchTree scratch;
  scratch.WriteFile("REC.DAT", "AAAABBBBCCCCdd");  // three records and a part
  DosFile file = OpenHost(scratch.Join("REC.DAT"), O_RDWR);
  // The record length is the buffer's size, 4, so record 2 starts at byte 8. Record 3 would start
  // at 12, where only two of its bytes exist: an error, not a short read. Record 1 << 61 would
  // start at 2^63, just past the largest signed 64-bit offset, and the last case would wrap to
  // 2^64 - 4.
  const struct {
    std::uint64_t record;
    DosError error;
    std::string content;
  } cases[] = {
      {2, DosError::kOk, "CCCC"},
      {0, DosError::kOk, "AAAA"},
      {1, DosError::kOk, "BBBB"},
      {3, DosError::kReadPastEnd, ""},
      {100, DosError::kReadPastEnd, ""},
      {std::uint64_t{1} << 61, DosError::kReadPastEnd, ""},
      {~std::uint64_t{0}, DosError::kReadPastEnd, ""},
  };
  for (const auto& c : cases) {
    std::string record(4, '\0');
    EXPECT_EQ(
        file.ReadRecord(c.record, std::as_writable_bytes(std::span(record))),
        c.error)
        << "record " << c.record;
    if (c.error == DosError::kOk) {
      EXPECT_EQ(record, c.content);
    }
  }
}

TEST(DosFileTest, BlockReadsAndWritesReportTheirCounts) {
  test_support::ScratchTree scratch;
  DosFile file = OpenHost(scratch.Join("B.DAT"), O_RDWR | O_CREAT);
  auto written = file.WriteBlock(Bytes("0123456789"));
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.value(), 10u);
  EXPECT_EQ(file.Size().value(), 10u);
  // The write left the position at 10. From 6 only four bytes remain, so the 8-byte read counts 4
  // and the read after it succeeds with count 0.
  ASSERT_EQ(file.Seek(6), DosError::kOk);
  std::string buffer(8, '\0');
  auto read = file.ReadBlock(std::as_writable_bytes(std::span(buffer)));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(buffer.substr(0, read.value()), "6789");
  EXPECT_EQ(file.ReadBlock(std::as_writable_bytes(std::span(buffer))).value(),
            0u);
  EXPECT_EQ(file.Truncate(3), DosError::kOk);
  EXPECT_EQ(file.Size().value(), 3u);
  EXPECT_EQ(file.Sync(), DosError::kOk);
  EXPECT_EQ(file.Close(), DosError::kOk);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(file.Close(), DosError::kInvalidHandle);
  EXPECT_EQ(scratch.ReadFile("B.DAT"), "012");
}

TEST(DosFileTest, AFullDiskGivesAShortCountNotAnError) {
  DosFile full = OpenHost("/dev/full", O_WRONLY);
  ASSERT_TRUE(full.is_open());
  // Writes to /dev/full fail with ENOSPC, so no byte is stored.
  auto written = full.WriteBlock(Bytes("data"));
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.value(), 0u);
  EXPECT_EQ(full.WriteAll(Bytes("data")), DosError::kDiskWriteError);
}

TEST(DosFileTest, APartialWriteReportsTheBytesThatFit) {
  test_support::ScratchTree scratch;
  const std::string path = scratch.Join("PART.DAT");
  // The file size limit stands in for a disk that fills after 50 bytes; it
  // is set in a child so that this process keeps its own limits.
  const dos_test::ChildResult child = dos_test::RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write at the limit fails with EFBIG instead of killing the child.
    // The 100-byte write stores the 50 bytes that fit, and the next one, which starts at the
    // limit, stores none.
    const rlimit limit{50, 50};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    DosFile file = OpenHost(path, O_RDWR | O_CREAT);
    auto written = file.WriteBlock(Bytes(std::string(100, 'x')));
    auto again = file.WriteBlock(Bytes("y"));
    std::string report =
        written.ok() ? std::to_string(written.value()) : "error";
    report += again.ok() ? " " + std::to_string(again.value()) : " error";
    if (::write(STDOUT_FILENO, report.data(), report.size()) < 0) std::_Exit(1);
  });
  EXPECT_EQ(child.output, "50 0");
  EXPECT_EQ(scratch.ReadFile("PART.DAT"), std::string(50, 'x'));
}

TEST(TextWriterTest, EndsEveryLineWithCrLf) {
  test_support::ScratchTree scratch;
  TextWriter writer(OpenHost(scratch.Join("T.TXT"), O_RDWR | O_CREAT));
  EXPECT_EQ(writer.WriteLine("first"), DosError::kOk);
  EXPECT_EQ(writer.Write("sec"), DosError::kOk);
  EXPECT_EQ(writer.WriteLine("ond"), DosError::kOk);
  EXPECT_EQ(writer.WriteLine(""), DosError::kOk);
  EXPECT_EQ(writer.Close(), DosError::kOk);
  EXPECT_EQ(scratch.ReadFile("T.TXT"), "first\r\nsecond\r\n\r\n");
}

TEST(TextWriterTest, AShortWriteIs101) {
  TextWriter writer(OpenHost("/dev/full", O_WRONLY));
  EXPECT_EQ(writer.WriteLine("line"), DosError::kOk);  // still buffered
  EXPECT_EQ(writer.Close(), DosError::kDiskWriteError);
}

TEST(TextWriterTest, WritesLinesBeyondItsBuffer) {
  test_support::ScratchTree scratch;
  TextWriter writer(OpenHost(scratch.Join("L.TXT"), O_RDWR | O_CREAT));
  std::string expected;
  const std::string line(1000, 'z');
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(writer.WriteLine(line), DosError::kOk);
    expected += line + "\r\n";
  }
  EXPECT_EQ(writer.Close(), DosError::kOk);
  EXPECT_EQ(scratch.ReadFile("L.TXT"), expected);
}

// The handler may be empty but has to exist: an ignored SIGALRM would not interrupt the read, and
// the default action would end the process.
void NoteAlarm(int) {}

// Signals arrive while a read waits on an empty pipe; the handler has no
// SA_RESTART, as the Ctrl-Break handlers have none, so only the layer's own
// retry keeps the read going until the data comes.
TEST(DosFileTest, RetriesCallsThatASignalInterrupts) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  struct sigaction action {};
  struct sigaction old_action {};
  action.sa_handler = NoteAlarm;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGALRM, &action, &old_action), 0);
  const itimerval every_millisecond{{0, 1000}, {0, 1000}};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every_millisecond, nullptr), 0);
  // Interval timers do not pass to a forked child, so its 50 ms sleep runs undisturbed while the
  // parent's read meets an alarm about every millisecond.
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::usleep(50000);
    const char data[] = "late";
    if (::write(pipe_fds[1], data, 4) != 4) std::_Exit(1);
    std::_Exit(0);
  }
  ::close(pipe_fds[1]);
  DosFile file(pipe_fds[0]);
  std::string buffer(4, '\0');
  auto read = file.ReadBlock(std::as_writable_bytes(std::span(buffer)));
  // A zero interval disarms the timer. This comes before the old handler returns, as an alarm
  // under the default action would end the process. The assertions wait until after the cleanup,
  // because a failed ASSERT_TRUE leaves the function at once.
  const itimerval stop{};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  ::sigaction(SIGALRM, &old_action, nullptr);
  ::waitpid(writer, nullptr, 0);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(buffer, "late");
}

}  // namespace
}  // namespace dos
