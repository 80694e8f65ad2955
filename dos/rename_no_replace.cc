/*
 * Renames a file without replacing an existing entry: one system call does it where supported,
 * otherwise a hard link followed by an unlink.
 */
#include "dos/rename_no_replace.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "dos/host_call.h"

namespace dos {

int RenameByLink(const std::string& from, const std::string& to) {
  if (RetryOnInterrupt([&] { return ::link(from.c_str(), to.c_str()); }) != 0) {
    return errno;
  }
  if (RetryOnInterrupt([&] { return ::unlink(from.c_str()); }) != 0) {
    // Saved first, since the unlink that undoes the link may change errno.
    const int unlink_errno = errno;
    ::unlink(to.c_str());  // one name, as before the rename
    return unlink_errno;
  }
  return 0;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (RetryOnInterrupt([&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                           RENAME_NOREPLACE);
      }) == 0) {
    return 0;
  }
  // Only a refused flag or call falls back; EEXIST and the like are final.
  if (errno == EINVAL || errno == ENOSYS) return RenameByLink(from, to);
  return errno;
}

}  // namespace dos
