// A file's bytes seen through a read-only mapping: read back without being
// copied into memory of the program's own.
#pragma once

#include <cstddef>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/dos_file.h"

namespace dos {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // The file's bytes as they are now; the mapping outlives the file's
  // descriptor. A mapping the address space has no room for is 8.
  static DosResult<MappedFile> Map(DosFile& file);

  std::string_view bytes() const { return {data_, size_}; }

 private:
  MappedFile(const char* data, std::size_t size) : data_(data), size_(size) {}
  void Unmap();

  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace dos
