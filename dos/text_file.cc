/*
 * Moves text between a DosFile and a memory buffer, one block per refill or drain. The writer's
 * used_ counts bytes still waiting; they reach the file only through DrainBuffer, which Flush and
 * Close go through.
 */
#include "dos/text_file.h"

#include <utility>

namespace dos {
namespace {

constexpr std::size_t kBufferSize = TextWriter::kBufferSize;

}  // namespace

TextReader::TextReader(DosFile file)
    : file_(std::move(file)), buffer_(kBufferSize) {}

DosResult<std::string_view> TextReader::Refill() {
  // Emptied before the read, so after an error the next Buffered() reads again.
  begin_ = end_ = 0;
  auto read = file_.ReadBlock(std::as_writable_bytes(std::span(buffer_)));
  if (!read.ok()) return read.error();
  end_ = read.value();
  return std::string_view(buffer_.data(), end_);
}

DosError TextReader::Close() { return file_.Close(); }

TextWriter::TextWriter(DosFile file)
    : file_(std::move(file)), buffer_(kBufferSize + kSpareRoom) {}

TextWriter::TextWriter(TextWriter&& other) noexcept
    : file_(std::move(other.file_)),
      buffer_(std::move(other.buffer_)),
      used_(std::exchange(other.used_, 0)) {}

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    file_ = std::move(other.file_);
    buffer_ = std::move(other.buffer_);
    // Bytes still buffered here are dropped, not written.
    used_ = std::exchange(other.used_, 0);
  }
  return *this;
}

DosResult<std::size_t> TextWriter::DrainBuffer() {
  auto written = file_.WriteBlock(
      std::as_bytes(std::span<const char>(buffer_.data(), used_)));
  // Reset even after a failed or short write: the unwritten rest is not retried.
  used_ = 0;
  return written;
}

DosError TextWriter::Flush() {
  // Taken first, since DrainBuffer zeroes used_; 500 written of 800 gives kDiskWriteError.
  const std::size_t size = used_;
  auto written = DrainBuffer();
  if (!written.ok()) return written.error();
  return written.value() == size ? DosError::kOk : DosError::kDiskWriteError;
}

DosError TextWriter::Close() {
  const DosError flushed = Flush();
  // Closes even when the flush failed; the flush error wins.
  const DosError closed = file_.Close();
  return flushed != DosError::kOk ? flushed : closed;
}

}  // namespace dos
