// An open file of bytes or records, as DOS opens it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "dos/dos_error.h"
#include "dos/file_stamp.h"

namespace dos {

// Owns one host file descriptor. Moves, never copies; closing is explicit
// (Close reports the error), the destructor only releases a descriptor that
// was not closed.
class DosFile {
 public:
  DosFile() = default;
  explicit DosFile(int fd) : fd_(fd) {}
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Block read: the count read, 0 at the end of the file.
  DosResult<std::size_t> ReadBlock(std::span<std::byte> buffer);
  // Block write: the count written; a disk that fills gives a short count.
  DosResult<std::size_t> WriteBlock(std::span<const std::byte> data);
  // Writes all of data or answers 101 (or the mapped error).
  DosError WriteAll(std::span<const std::byte> data);
  // For a file opened for appending: data in one write at the end of the
  // file, so that no other writer's bytes fall between its parts. A write
  // cut short (a disk that fills) is taken back, unless another writer has
  // added bytes after it, and answers 101.
  DosError AppendWhole(std::span<const std::byte> data);
  DosError Seek(std::uint64_t offset);
  // Block read at offset, the file position left alone.
  DosResult<std::size_t> ReadAt(std::uint64_t offset,
                                std::span<std::byte> buffer);
  DosResult<std::uint64_t> Size();
  // Taken before the file is read, it names what was read: any later
  // change to the file gives another stamp.
  DosResult<FileStamp> Stamp() const;
  DosError Truncate(std::uint64_t size);
  // Flushes the file's data to the disk.
  DosError Sync();
  DosError Close();

  // A file of records: positions at record n and reads it whole; 100 when
  // the record lies past the end of the file.
  DosError ReadRecord(std::uint64_t record_number, std::span<std::byte> record);

 private:
  int fd_ = -1;
};

}  // namespace dos
