// Text files: buffered reading (read-only access) and buffered line writing.
#pragma once

#include <cstddef>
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
  void Consume(std::size_t count);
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

  DosError WriteLine(std::string_view text);
  DosError Write(std::string_view text);
  DosError Flush();
  // Writes the buffered bytes and empties the buffer: the count that reached
  // the file, short when the disk fills.
  DosResult<std::size_t> DrainBuffer();
  std::size_t buffered_size() const { return buffer_.size(); }
  // Flushes, then closes.
  DosError Close();
  DosFile& file() { return file_; }

 private:
  DosFile file_;
  std::string buffer_;
};

}  // namespace dos
