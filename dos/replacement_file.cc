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

// What a new version takes from the file it replaces.
struct TargetAttributes {
  mode_t mode = 0;
  bool exists = false;
  uid_t owner = 0;
  gid_t group = 0;
};

// The old file's owner, group and permission bits, or the mode of a new
// file when there is no old one.
DosResult<TargetAttributes> AttributesOfTarget(const std::string& host_target) {
  struct stat status;
  if (RetryOnInterrupt([&] { return ::stat(host_target.c_str(), &status); }) ==
      0) {
    return TargetAttributes{static_cast<mode_t>(status.st_mode & 07777), true,
                            status.st_uid, status.st_gid};
  }
  if (errno != ENOENT) {
    return DosErrorFromErrno(errno, IoContext::kLastComponent);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return TargetAttributes{static_cast<mode_t>(0644 & ~mask)};
}

// As cp -p and mv do: owner and group where the process may set them, else
// the group alone, else neither. Running as root (a crontab) the listing
// would otherwise become root's and the BBS's nodes could no longer append.
DosError TakeOwnership(int fd, const TargetAttributes& target) {
  if (!target.exists) return DosError::kOk;
  const auto may_not = [](int host_errno) {
    return host_errno == EPERM || host_errno == EINVAL;
  };
  if (RetryOnInterrupt(
          [&] { return ::fchown(fd, target.owner, target.group); }) == 0) {
    return DosError::kOk;
  }
  if (!may_not(errno)) return DosErrorFromErrno(errno, IoContext::kWrite);
  if (RetryOnInterrupt([&] {
        return ::fchown(fd, static_cast<uid_t>(-1), target.group);
      }) == 0 ||
      may_not(errno)) {
    return DosError::kOk;
  }
  return DosErrorFromErrno(errno, IoContext::kWrite);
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
      writeback_start_(other.writeback_start_),
      owner_(other.owner_) {}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    Discard();
    host_target_ = std::move(other.host_target_);
    host_scratch_ = std::move(other.host_scratch_);
    writer_ = std::move(other.writer_);
    pending_ = std::exchange(other.pending_, false);
    handed_over_ = other.handed_over_;
    writeback_start_ = other.writeback_start_;
    owner_ = other.owner_;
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

DosError ReplacementFile::Complete() {
  if (const DosError error = writer_.Flush(); error != DosError::kOk) {
    return error;
  }
  auto target = AttributesOfTarget(host_target_);
  if (!target.ok()) return target.error();
  if (owner_) {
    target.value().exists = true;
    target.value().owner = owner_->owner;
    target.value().group = owner_->group;
  }
  const int fd = writer_.file().fd();
  // The owner first: a change of owner clears the set-user-ID bits.
  if (const DosError error = TakeOwnership(fd, target.value());
      error != DosError::kOk) {
    return error;
  }
  if (RetryOnInterrupt([&] { return ::fchmod(fd, target.value().mode); }) !=
      0) {
    return DosErrorFromErrno(errno, IoContext::kWrite);
  }
  if (const DosError error = writer_.file().Sync(); error != DosError::kOk) {
    return error;
  }
  return writer_.Close();
}

DosError ReplacementFile::RenameOverTarget(PlaceMode mode) {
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

DosError ReplacementFile::Place(PlaceMode mode) {
  if (!pending_) return DosError::kInvalidHandle;
  if (const DosError error = Complete(); error != DosError::kOk) {
    return Fail(error);
  }
  return RenameOverTarget(mode);
}

DosResult<bool> ReplacementFile::PlaceIfUnchanged(const FileStamp& read) {
  if (!pending_) return DosError::kInvalidHandle;
  if (const DosError error = Complete(); error != DosError::kOk) {
    return Fail(error);
  }
  // The last look at the target, through a descriptor that stays open
  // across the rename: lines a node appends to the old file between this
  // look and the rename are still there to be carried over afterwards.
  const int old_fd = RetryOnInterrupt([&] {
    return ::open(host_target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  });
  if (old_fd < 0) {
    if (errno != ENOENT) {
      return Fail(DosErrorFromErrno(errno, IoContext::kLastComponent));
    }
    Discard();
    return false;
  }
  const DosResult<bool> placed = PlaceOverIfSame(old_fd, read);
  ::close(old_fd);
  return placed;
}

DosResult<bool> ReplacementFile::PlaceOverIfSame(int old_fd,
                                                 const FileStamp& read) {
  struct stat status;
  if (RetryOnInterrupt([&] { return ::fstat(old_fd, &status); }) != 0) {
    return Fail(DosErrorFromErrno(errno, IoContext::kRead));
  }
  if (!(StampOf(status) == read)) {
    Discard();
    return false;
  }
  if (const DosError error = RenameOverTarget(PlaceMode::kReplace);
      error != DosError::kOk) {
    return error;
  }
  if (const DosError error = CarryOverLateAppends(old_fd, read.size);
      error != DosError::kOk) {
    return error;
  }
  return true;
}

// A node that opened the old listing before the rename may have added a
// line to it after the last look: such bytes past the size that was read
// go to the end of the new version, so no upload line is lost.
DosError ReplacementFile::CarryOverLateAppends(int old_fd,
                                               std::uint64_t read_size) {
  struct stat status;
  if (RetryOnInterrupt([&] { return ::fstat(old_fd, &status); }) != 0) {
    return DosErrorFromErrno(errno, IoContext::kRead);
  }
  const auto now_size = static_cast<std::uint64_t>(status.st_size);
  if (now_size <= read_size) return DosError::kOk;
  std::string late(now_size - read_size, '\0');
  std::size_t got = 0;
  while (got < late.size()) {
    const ssize_t count = RetryOnInterrupt([&] {
      return ::pread(old_fd, late.data() + got, late.size() - got,
                     static_cast<off_t>(read_size + got));
    });
    if (count < 0) return DosErrorFromErrno(errno, IoContext::kRead);
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  late.resize(got);
  const int new_fd = RetryOnInterrupt([&] {
    return ::open(host_target_.c_str(),
                  O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  });
  if (new_fd < 0) return DosErrorFromErrno(errno, IoContext::kWrite);
  std::size_t written = 0;
  while (written < late.size()) {
    const ssize_t count = RetryOnInterrupt([&] {
      return ::write(new_fd, late.data() + written, late.size() - written);
    });
    if (count <= 0) {
      const int write_errno = count < 0 ? errno : ENOSPC;
      ::close(new_fd);
      return DosErrorFromErrno(write_errno, IoContext::kWrite);
    }
    written += static_cast<std::size_t>(count);
  }
  return ::close(new_fd) == 0 ? DosError::kOk
                              : DosErrorFromErrno(errno, IoContext::kWrite);
}

DosError ReplacementFile::TakeOwnerOf(const DosFile& file) {
  struct stat status;
  if (RetryOnInterrupt([&] { return ::fstat(file.fd(), &status); }) != 0) {
    return DosErrorFromErrno(errno, IoContext::kRead);
  }
  owner_ = FileOwner{status.st_uid, status.st_gid};
  return DosError::kOk;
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
