/*
 * Turns the errno of a failed host call into the DOS code a program sees, and uses the context
 * only where one errno has two DOS meanings.
 */
#include "dos/dos_error.h"

#include <cerrno>

namespace dos {

DosError DosErrorFromErrno(int host_errno, IoContext context) {
  switch (host_errno) {
    case 0:
      return DosError::kOk;
    case ENOENT:
      return context == IoContext::kDirectory ? DosError::kPathNotFound
                                              : DosError::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosError::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY:
      return DosError::kAccessDenied;
    case EBADF:
      return DosError::kInvalidHandle;
    case ENOMEM:
      return DosError::kNotEnoughMemory;
    case EXDEV:
      return DosError::kNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      // Any mapped call gets 101 for these three, while DosFile::WriteBlock catches the same
      // errnos earlier and gives a short count instead.
      return DosError::kDiskWriteError;
    case EROFS:
      return DosError::kWriteProtected;
    case ENXIO:
    case ENODEV:
      return DosError::kDriveNotReady;
    case EIO:
      // Only a write is a write fault; opening and walking read the disk.
      return context == IoContext::kWrite ? DosError::kWriteFault
                                          : DosError::kReadFault;
    // DosFile also passes EOVERFLOW in for an offset that off_t cannot hold, and it ends here as
    // 162.
    default:
      return DosError::kGeneralFailure;
  }
}

}  // namespace dos
