#include "dos/mapped_file.h"

#include <sys/mman.h>

#include <cerrno>
#include <utility>

namespace dos {

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Unmap();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() { Unmap(); }

void MappedFile::Unmap() {
  if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

DosResult<MappedFile> MappedFile::Map(DosFile& file) {
  const DosResult<std::uint64_t> size = file.Size();
  if (!size.ok()) return size.error();
  // An empty file has nothing to map.
  if (size.value() == 0) return MappedFile();
  // The pages are in the cache already: taking them all now costs one call
  // instead of a fault for each.
  void* data = ::mmap(nullptr, size.value(), PROT_READ,
                      MAP_PRIVATE | MAP_POPULATE, file.fd(), 0);
  if (data == MAP_FAILED) {
    return errno == ENOMEM ? DosError::kNotEnoughMemory
                           : DosErrorFromErrno(errno, IoContext::kRead);
  }
  return MappedFile(static_cast<const char*>(data), size.value());
}

}  // namespace dos
