#include "dos/replacement_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "dos/host_call.h"
#include "dos/host_names.h"
#include "dos/rename_no_replace.h"

namespace dos {
namespace {

// The mode a new version takes: the old file's permission bits, or those of
// a new file when there is no old one.
DosResult<mode_t> ModeForTarget(const std::string& host_target) {
  struct stat status;
  if (RetryOnInterrupt([&] { return ::stat(host_target.c_str(), &status); }) ==
      0) {
    return static_cast<mode_t>(status.st_mode & 07777);
  }
  if (errno != ENOENT) {
    return DosErrorFromErrno(errno, IoContext::kLastComponent);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0644 & ~mask);
}

// The rename is on the disk only once its directory is.
DosError SyncDirectory(const std::string& host_directory) {
  const int fd = RetryOnInterrupt([&] {
    return ::open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  });
  if (fd < 0) return DosErrorFromErrno(errno, IoContext::kWrite);
  const int synced = RetryOnInterrupt([&] { return ::fsync(fd); });
  const int sync_errno = errno;
  ::close(fd);
  // Some file systems cannot sync a directory and say so with EINVAL.
  if (synced != 0 && sync_errno != EINVAL) {
    return DosErrorFromErrno(sync_errno, IoContext::kWrite);
  }
  return DosError::kOk;
}

// The file is handed to the disk in steps of this size while it is being
// written, so that the flush before the rename finds little left to do.
constexpr std::uint64_t kWritebackStep = std::uint64_t{4} << 20;

constexpr std::size_t kLineEndLength = 2;  // CR LF

std::string_view TextOf(std::span<const std::byte> data) {
  return std::string_view(reinterpret_cast<const char*>(data.data()),
                          data.size());
}

}  // namespace

ReplacementFile::ReplacementFile(std::string host_target,
                                 std::string host_scratch, DosFile scratch)
    : host_target_(std::move(host_target)),
      host_scratch_(std::move(host_scratch)),
      writer_(std::move(scratch)),
      pending_(true) {}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : host_target_(std::move(other.host_target_)),
      host_scratch_(std::move(other.host_scratch_)),
      writer_(std::move(other.writer_)),
      pending_(std::exchange(other.pending_, false)),
      handed_over_(other.handed_over_),
      writeback_start_(other.writeback_start_) {}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    Discard();
    host_target_ = std::move(other.host_target_);
    host_scratch_ = std::move(other.host_scratch_);
    writer_ = std::move(other.writer_);
    pending_ = std::exchange(other.pending_, false);
    handed_over_ = other.handed_over_;
    writeback_start_ = other.writeback_start_;
  }
  return *this;
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::NoteWritten(std::size_t count) {
  handed_over_ += count;
  const std::uint64_t in_file = handed_over_ - writer_.buffered_size();
  if (in_file - writeback_start_ < kWritebackStep) return;
  // Advice only: the flush in Place reports whatever fails.
  ::sync_file_range(writer_.file().fd(), static_cast<off64_t>(writeback_start_),
                    static_cast<off64_t>(in_file - writeback_start_),
                    SYNC_FILE_RANGE_WRITE);
  writeback_start_ = in_file;
}

DosResult<std::size_t> ReplacementFile::WriteBlock(
    std::span<const std::byte> data) {
  if (!pending_) return DosError::kInvalidHandle;
  if (writer_.buffered_size() + data.size() < TextWriter::kBufferSize) {
    if (const DosError error = writer_.Write(TextOf(data));
        error != DosError::kOk) {
      return Fail(error);
    }
    NoteWritten(data.size());
    return data.size();
  }
  // A large block goes straight to the file after what is buffered, so that
  // its count is the count the disk took.
  const std::size_t buffered = writer_.buffered_size();
  auto drained = writer_.DrainBuffer();
  if (!drained.ok()) return Fail(drained.error());
  if (drained.value() < buffered) {
    Discard();
    return std::size_t{0};
  }
  auto written = writer_.file().WriteBlock(data);
  if (!written.ok()) return Fail(written.error());
  // A version that did not fit can never be put in place.
  if (written.value() < data.size()) {
    Discard();
  } else {
    NoteWritten(data.size());
  }
  return written.value();
}

DosError ReplacementFile::WriteLine(std::string_view text) {
  if (!pending_) return DosError::kInvalidHandle;
  const DosError error = writer_.WriteLine(text);
  if (error != DosError::kOk) return Fail(error);
  NoteWritten(text.size() + kLineEndLength);
  return error;
}

DosError ReplacementFile::Place(PlaceMode mode) {
  if (!pending_) return DosError::kInvalidHandle;
  if (const DosError error = writer_.Flush(); error != DosError::kOk) {
    return Fail(error);
  }
  auto target_mode = ModeForTarget(host_target_);
  if (!target_mode.ok()) return Fail(target_mode.error());
  if (RetryOnInterrupt([&] {
        return ::fchmod(writer_.file().fd(), target_mode.value());
      }) != 0) {
    return Fail(DosErrorFromErrno(errno, IoContext::kWrite));
  }
  if (const DosError error = writer_.file().Sync(); error != DosError::kOk) {
    return Fail(error);
  }
  if (const DosError error = writer_.Close(); error != DosError::kOk) {
    return Fail(error);
  }
  const int rename_errno =
      mode == PlaceMode::kNoReplace
          ? RenameNoReplace(host_scratch_, host_target_)
          : (RetryOnInterrupt([&] {
               return ::rename(host_scratch_.c_str(), host_target_.c_str());
             }) == 0
                 ? 0
                 : errno);
  if (rename_errno != 0) {
    return Fail(DosErrorFromErrno(rename_errno, IoContext::kLastComponent));
  }
  pending_ = false;
  return SyncDirectory(HostDirectoryOf(host_target_));
}

void ReplacementFile::Discard() {
  if (!pending_) return;
  pending_ = false;
  // The scratch file's content no longer matters: close without flushing.
  static_cast<void>(writer_.file().Close());
  ::unlink(host_scratch_.c_str());
}

DosError ReplacementFile::Fail(DosError error) {
  Discard();
  return error;
}

}  // namespace dos
