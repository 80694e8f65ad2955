// Text files: buffered reading (read-only access) and buffered line writing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "dos/dos_file.h"

namespace dos {

// Reads a text file through a buffer. The line rules (CR, LF, byte 26) are
// the reader's caller's: this class only hands out bytes.
class TextReader {
 public:
  TextReader() = default;
  explicit TextReader(DosFile file);

  // The bytes buffered and not yet consumed; refills the buffer when it is
  // empty. An empty view means the end of the file.
  DosResult<std::string_view> Buffered() {
    if (begin_ == end_) return Refill();
    return std::string_view(buffer_.data() + begin_, end_ - begin_);
  }
  void Consume(std::size_t count) { begin_ += std::min(count, end_ - begin_); }
  DosError Close();
  const DosFile& file() const { return file_; }
  DosFile& file() { return file_; }

 private:
  DosResult<std::string_view> Refill();

  DosFile file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// Writes lines through a buffer; each line gets CR LF. A write that falls
// short is 101.
class TextWriter {
 public:
  // Lines gather up to this many bytes before they are written.
  static constexpr std::size_t kBufferSize = 64 * 1024;

  TextWriter() = default;
  explicit TextWriter(DosFile file);
  TextWriter(TextWriter&& other) noexcept;
  TextWriter& operator=(TextWriter&& other) noexcept;

  // A line is a few dozen bytes and a listing a million lines: the copy into
  // the buffer is all that most lines cost, so it is inline.
  DosError WriteLine(std::string_view text) {
    Put(text);
    Put("\r\n");
    return used_ >= kBufferSize ? Flush() : DosError::kOk;
  }
  DosError Write(std::string_view text) {
    Put(text);
    return used_ >= kBufferSize ? Flush() : DosError::kOk;
  }
  DosError Flush();
  // Writes the buffered bytes and empties the buffer: the count that reached
  // the file, short when the disk fills.
  DosResult<std::size_t> DrainBuffer();
  std::size_t buffered_size() const { return used_; }
  // Flushes, then closes.
  DosError Close();
  DosFile& file() { return file_; }

 private:
  // Room past kBufferSize for the longest line and its line end, so that a
  // line never waits for the buffer to grow.
  static constexpr std::size_t kSpareRoom = 4096;

  void Put(std::string_view text) {
    if (text.empty()) return;
    if (text.size() > buffer_.size() - used_)
      buffer_.resize(used_ + text.size());
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  DosFile file_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

}  // namespace dos
