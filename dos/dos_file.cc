/*
 * Wraps the host's descriptor calls so that callers get DOS results: a count, or a code mapped
 * from errno. The block calls loop until the buffer is done, the file ends or the disk fills, so a
 * short count has a meaning, and WriteAll and ReadRecord turn it into a code. Sequential calls
 * share the descriptor's file position, while ReadAt carries its own offset. A closed or
 * moved-from object holds -1, which marks that there is nothing left to close.
 */
#include "dos/dos_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "dos/host_call.h"

namespace dos {
namespace {

// A disk that fills is not an error of a block write: DOS reports the count
// that fit, and so does this layer.
bool IsDiskFull(int host_errno) {
  return host_errno == ENOSPC || host_errno == EDQUOT || host_errno == EFBIG;
}

// Offsets arrive unsigned and are checked against this before the cast to off_t, which would
// otherwise turn a huge one negative.
constexpr std::uint64_t kLargestOffset =
    static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

}  // namespace

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  // Without this test, a self-assignment would close the descriptor it is about to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
}

DosResult<std::size_t> DosFile::ReadBlock(std::span<std::byte> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    // The host may deliver fewer bytes than asked before the end of the file, so only a count of 0
    // ends the loop early.
    const ssize_t count = RetryOnInterrupt([&] {
      return ::read(fd_, buffer.data() + total, buffer.size() - total);
    });
    // An error after some bytes have arrived drops their count, although the file position has
    // already moved past them.
    if (count < 0) return DosErrorFromErrno(errno, IoContext::kRead);
    if (count == 0) break;
    total += static_cast<std::size_t>(count);
  }
  return total;
}

DosResult<std::size_t> DosFile::WriteBlock(std::span<const std::byte> data) {
  std::size_t total = 0;
  while (total < data.size()) {
    const ssize_t count = RetryOnInterrupt(
        [&] { return ::write(fd_, data.data() + total, data.size() - total); });
    if (count < 0) {
      // Bytes written by earlier rounds stay in the file and are counted, so a disk with no room
      // at all answers 0 and no error.
      if (IsDiskFull(errno)) break;
      return DosErrorFromErrno(errno, IoContext::kWrite);
    }
    if (count == 0) break;
    total += static_cast<std::size_t>(count);
  }
  return total;
}

DosError DosFile::WriteAll(std::span<const std::byte> data) {
  auto written = WriteBlock(data);
  if (!written.ok()) return written.error();
  return written.value() == data.size() ? DosError::kOk
                                        : DosError::kDiskWriteError;
}

DosError DosFile::AppendWhole(std::span<const std::byte> data) {
  // This does not loop like WriteBlock: a second write could land after another writer's bytes and
  // split the data.
  const ssize_t count =
      RetryOnInterrupt([&] { return ::write(fd_, data.data(), data.size()); });
  if (count < 0) {
    return IsDiskFull(errno) ? DosError::kDiskWriteError
                             : DosErrorFromErrno(errno, IoContext::kWrite);
  }
  const auto written = static_cast<std::size_t>(count);
  if (written == data.size()) return DosError::kOk;
  // After an appending write the position is just past its bytes; they are
  // still the file's last ones when the size is that position.
  const off_t end = ::lseek(fd_, 0, SEEK_CUR);
  struct stat status;
  // If 40 of 100 bytes land at 1000, end is 1040; a size of 1040 means the file is cut back to
  // 1000, but a size of 1100 means someone else has appended, and the fragment stays.
  if (end >= 0 && ::fstat(fd_, &status) == 0 && status.st_size == end) {
    static_cast<void>(RetryOnInterrupt(
        [&] { return ::ftruncate(fd_, end - static_cast<off_t>(written)); }));
  }
  return DosError::kDiskWriteError;
}

DosResult<std::size_t> DosFile::ReadAt(std::uint64_t offset,
                                       std::span<std::byte> buffer) {
  if (offset > kLargestOffset) {
    return DosErrorFromErrno(EOVERFLOW, IoContext::kRead);
  }
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t count = RetryOnInterrupt([&] {
      // pread leaves the shared position alone, so each round must add total to the offset itself.
      return ::pread(fd_, buffer.data() + total, buffer.size() - total,
                     static_cast<off_t>(offset + total));
    });
    if (count < 0) return DosErrorFromErrno(errno, IoContext::kRead);
    if (count == 0) break;
    total += static_cast<std::size_t>(count);
  }
  return total;
}

DosError DosFile::Seek(std::uint64_t offset) {
  if (offset > kLargestOffset) {
    return DosErrorFromErrno(EOVERFLOW, IoContext::kRead);
  }
  // The host accepts a position past the end of the file, so success here does not mean there is
  // anything to read.
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    return DosErrorFromErrno(errno, IoContext::kRead);
  }
  return DosError::kOk;
}

DosResult<std::uint64_t> DosFile::Size() {
  struct stat status;
  if (::fstat(fd_, &status) != 0) {
    return DosErrorFromErrno(errno, IoContext::kRead);
  }
  return static_cast<std::uint64_t>(status.st_size);
}

DosResult<FileStamp> DosFile::Stamp() const {
  struct stat status;
  if (::fstat(fd_, &status) != 0) {
    return DosErrorFromErrno(errno, IoContext::kRead);
  }
  return StampOf(status);
}

DosError DosFile::Truncate(std::uint64_t size) {
  if (size > kLargestOffset) return DosError::kDiskWriteError;
  if (RetryOnInterrupt(
          [&] { return ::ftruncate(fd_, static_cast<off_t>(size)); }) != 0) {
    return DosErrorFromErrno(errno, IoContext::kWrite);
  }
  return DosError::kOk;
}

DosError DosFile::Sync() {
  if (RetryOnInterrupt([&] { return ::fsync(fd_); }) != 0) {
    return DosErrorFromErrno(errno, IoContext::kWrite);
  }
  return DosError::kOk;
}

DosError DosFile::Close() {
  // A second Close, or one on a moved-from object, ends here and cannot close a descriptor number
  // the host has since reused.
  if (fd_ < 0) return DosError::kInvalidHandle;
  // The descriptor is gone after close whatever it answers; EINTR there
  // means the close happened, so it is never repeated.
  const int result = ::close(std::exchange(fd_, -1));
  if (result != 0 && errno != EINTR) {
    return DosErrorFromErrno(errno, IoContext::kWrite);
  }
  return DosError::kOk;
}

DosError DosFile::ReadRecord(std::uint64_t record_number,
                             std::span<std::byte> record) {
  // Records count from 0: with 128-byte records, number 3 starts at byte 384, and a 450-byte file
  // yields only 66 bytes and answers 100. An empty record skips the division below, seeks to 0 and
  // matches its count of 0.
  const std::uint64_t size = record.size();
  // A record beyond any offset the host can hold is past the end too.
  if (size != 0 && record_number > kLargestOffset / size) {
    return DosError::kReadPastEnd;
  }
  if (const DosError seek = Seek(record_number * size); seek != DosError::kOk) {
    return seek;
  }
  auto read = ReadBlock(record);
  if (!read.ok()) return read.error();
  return read.value() == size ? DosError::kOk : DosError::kReadPastEnd;
}

}  // namespace dos
