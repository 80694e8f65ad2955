#include "dos/text_file.h"

#include <algorithm>
#include <utility>

namespace dos {
namespace {

constexpr std::size_t kBufferSize = TextWriter::kBufferSize;

std::span<const std::byte> BytesOf(std::string_view text) {
  return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

}  // namespace

TextReader::TextReader(DosFile file)
    : file_(std::move(file)), buffer_(kBufferSize) {}

DosResult<std::string_view> TextReader::Refill() {
  begin_ = end_ = 0;
  auto read = file_.ReadBlock(std::as_writable_bytes(std::span(buffer_)));
  if (!read.ok()) return read.error();
  end_ = read.value();
  return std::string_view(buffer_.data(), end_);
}

void TextReader::Consume(std::size_t count) {
  begin_ += std::min(count, end_ - begin_);
}

DosError TextReader::Close() { return file_.Close(); }

TextWriter::TextWriter(DosFile file) : file_(std::move(file)) {
  buffer_.reserve(kBufferSize);
}

DosError TextWriter::WriteLine(std::string_view text) {
  buffer_ += text;
  buffer_ += "\r\n";
  return buffer_.size() >= kBufferSize ? Flush() : DosError::kOk;
}

DosError TextWriter::Write(std::string_view text) {
  buffer_ += text;
  return buffer_.size() >= kBufferSize ? Flush() : DosError::kOk;
}

DosResult<std::size_t> TextWriter::DrainBuffer() {
  auto written = file_.WriteBlock(BytesOf(buffer_));
  buffer_.clear();
  return written;
}

DosError TextWriter::Flush() {
  const std::size_t size = buffer_.size();
  auto written = DrainBuffer();
  if (!written.ok()) return written.error();
  return written.value() == size ? DosError::kOk : DosError::kDiskWriteError;
}

DosError TextWriter::Close() {
  const DosError flushed = Flush();
  const DosError closed = file_.Close();
  return flushed != DosError::kOk ? flushed : closed;
}

}  // namespace dos
