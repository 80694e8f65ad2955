// What a file is at one moment: which host file it is, how long, and when
// its data and its status last changed, to the nanosecond. Two stamps of one
// path that compare equal say that nobody wrote, truncated or replaced the
// file in between; that is how a program finds out that the listing it is
// about to replace is no longer the one it read.
#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace dos {

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
  // The status change time moves on every write too, and no program can
  // set it back the way it can set the modification time.
  std::int64_t changed_seconds = 0;
  std::int64_t changed_nanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

inline FileStamp StampOf(const struct stat& status) {
  return FileStamp{
      static_cast<std::uint64_t>(status.st_dev),
      static_cast<std::uint64_t>(status.st_ino),
      static_cast<std::uint64_t>(status.st_size),
      static_cast<std::int64_t>(status.st_mtim.tv_sec),
      static_cast<std::int64_t>(status.st_mtim.tv_nsec),
      static_cast<std::int64_t>(status.st_ctim.tv_sec),
      static_cast<std::int64_t>(status.st_ctim.tv_nsec),
  };
}

}  // namespace dos
