/*
 * Checks how host errno values become DOS error numbers, and that a DosResult holds either a value
 * or an error. The mapping is tested through a table of errno, context and expected error, where
 * the context matters because one errno can stand for different DOS errors.
 */
#include "dos/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace dos {
namespace {

struct ErrnoCase {
  int host_errno;
  IoContext context;
  DosError expected;
};

// ENOENT gives error 2 for the last name of a path but 3 for a directory on the way. EIO likewise
// splits into a read fault and a write fault. An errno of 0 must come back as kOk, and EINVAL and
// EPIPE end as the general failure.
TEST(DosErrorFromErrnoTest, MapsEveryHostErrorOfTheTable) {
  const ErrnoCase cases[] = {
      {0, IoContext::kRead, DosError::kOk},
      {ENOENT, IoContext::kLastComponent, DosError::kFileNotFound},
      {ENOENT, IoContext::kDirectory, DosError::kPathNotFound},
      {ENOTDIR, IoContext::kLastComponent, DosError::kPathNotFound},
      {ENAMETOOLONG, IoContext::kLastComponent, DosError::kPathNotFound},
      {ELOOP, IoContext::kDirectory, DosError::kPathNotFound},
      {EMFILE, IoContext::kLastComponent, DosError::kTooManyOpenFiles},
      {ENFILE, IoContext::kLastComponent, DosError::kTooManyOpenFiles},
      {EACCES, IoContext::kLastComponent, DosError::kAccessDenied},
      {EPERM, IoContext::kLastComponent, DosError::kAccessDenied},
      {EISDIR, IoContext::kLastComponent, DosError::kAccessDenied},
      {EEXIST, IoContext::kLastComponent, DosError::kAccessDenied},
      {ETXTBSY, IoContext::kWrite, DosError::kAccessDenied},
      {EBUSY, IoContext::kLastComponent, DosError::kAccessDenied},
      {EBADF, IoContext::kRead, DosError::kInvalidHandle},
      {ENOMEM, IoContext::kRead, DosError::kNotEnoughMemory},
      {EXDEV, IoContext::kLastComponent, DosError::kNotSameDevice},
      {ENOSPC, IoContext::kWrite, DosError::kDiskWriteError},
      {EDQUOT, IoContext::kWrite, DosError::kDiskWriteError},
      {EFBIG, IoContext::kWrite, DosError::kDiskWriteError},
      {EROFS, IoContext::kLastComponent, DosError::kWriteProtected},
      {ENXIO, IoContext::kLastComponent, DosError::kDriveNotReady},
      {ENODEV, IoContext::kLastComponent, DosError::kDriveNotReady},
      {EIO, IoContext::kRead, DosError::kReadFault},
      {EIO, IoContext::kWrite, DosError::kWriteFault},
      {EINVAL, IoContext::kRead, DosError::kGeneralFailure},
      {EPIPE, IoContext::kWrite, DosError::kGeneralFailure},
  };
  for (const ErrnoCase& c : cases) {
    // The message prints both inputs, since the line number alone is the same for every row.
    EXPECT_EQ(DosErrorFromErrno(c.host_errno, c.context), c.expected)
        << "errno " << c.host_errno << " context "
        << static_cast<int>(c.context);
  }
}

TEST(DosResultTest, CarriesEitherValueOrError) {
  // Both kinds are made by implicit conversion, so a function can return a plain value or a
  // DosError directly. Check ok() before asking for either side.
  DosResult<int> value = 7;
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(value.value(), 7);
  DosResult<int> error = DosError::kPathNotFound;
  EXPECT_FALSE(error.ok());
  EXPECT_EQ(DosErrorNumber(error.error()), 3);
}

}  // namespace
}  // namespace dos
