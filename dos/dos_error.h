// DOS error codes and the result type that every DOS service returns.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace dos {

// The codes a DOS program sees. Host errors are mapped onto them in one
// table (DosErrorFromErrno), so every failure reads as it did on DOS.
// clang-format 14 takes the attribute for an expression and would glue the
// brace to the type: the enum keeps its own layout.
// clang-format off
enum class [[nodiscard]] DosError : std::uint16_t {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kNotEnoughMemory = 8,
  kInvalidDrive = 15,
  kNotSameDevice = 17,
  kReadPastEnd = 100,
  kDiskWriteError = 101,
  kWriteProtected = 150,
  kDriveNotReady = 152,
  kWriteFault = 160,
  kReadFault = 161,
  kGeneralFailure = 162,
};
// clang-format on

// What the failed host call was doing; EIO reads as 161 on a read and 160 on
// a write, ENOENT as 2 on the last component of a path and 3 on a directory.
enum class IoContext {
  kLastComponent,  // opening, creating, renaming, erasing the named entry
  kDirectory,      // walking a directory of the path
  kRead,
  kWrite,
};

DosError DosErrorFromErrno(int host_errno, IoContext context);

inline int DosErrorNumber(DosError error) { return static_cast<int>(error); }

// The file, its path or its drive is not there. Every other failed open is a
// disk that failed or refused: a fault, never a missing file.
inline bool IsNotThere(DosError error) {
  return error == DosError::kFileNotFound || error == DosError::kPathNotFound ||
         error == DosError::kInvalidDrive;
}

// Either a value or the DOS error that prevented it.
template <typename T>
class [[nodiscard]] DosResult {
 public:
  // Implicit by design: a function returns its value or its error as is.
  // NOLINTNEXTLINE(google-explicit-constructor)
  DosResult(T value) : value_(std::move(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  DosResult(DosError error) : error_(error) {}

  bool ok() const { return error_ == DosError::kOk; }
  DosError error() const { return error_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T& value() const& { return *value_; }

 private:
  std::optional<T> value_;
  DosError error_ = DosError::kOk;
};

}  // namespace dos
