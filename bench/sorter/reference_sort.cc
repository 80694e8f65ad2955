// The sorter's reference: the same durable job on each listing as Ordalyn
// does, in the plainest fast way, to time Ordalyn against. For each area
// directory: read SFFILES.BBS in one go; header lines stay in memory, the
// entries go to sffiles.tmp in large writes; sffiles.tmp is read back in
// one go and its lines indexed in place; std::sort on an 8-byte key and the
// text; the new listing written in large writes, fdatasync, renamed over
// the old one; sffiles.tmp deleted. Lines end at CR LF (the benchmark's
// listings hold no other line end), so for them it writes the same bytes as
// Ordalyn.
//
//   reference_sort <area directory>...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

// A file's bytes in memory that nothing cleared first.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};

FileBytes ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) Fail(path);
  struct stat info {};
  if (::fstat(fd, &info) != 0) Fail(path);
  const auto size = static_cast<std::size_t>(info.st_size);
  FileBytes bytes{std::make_unique_for_overwrite<char[]>(size), size};
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::read(fd, bytes.data.get() + filled, size - filled);
    if (got <= 0) Fail(path);
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return bytes;
}

// Gathers output into blocks of 1 MB.
class BlockWriter {
 public:
  explicit BlockWriter(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_ < 0) Fail(path);
    buffer_.reserve(kBlock + 512);
  }
  void Line(std::string_view text) {
    buffer_.append(text).append("\r\n");
    if (buffer_.size() >= kBlock) Drain();
  }
  void Finish(bool durable) {
    Drain();
    if (durable && ::fdatasync(fd_) != 0) Fail(path_);
    if (::close(fd_) != 0) Fail(path_);
  }

 private:
  static constexpr std::size_t kBlock = 1024 * 1024;
  void Drain() {
    if (::write(fd_, buffer_.data(), buffer_.size()) !=
        static_cast<ssize_t>(buffer_.size()))
      Fail(path_);
    buffer_.clear();
  }
  std::string path_;
  int fd_ = -1;
  std::string buffer_;
};

std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    lines.push_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 2);
  }
  return lines;
}

bool IsEntry(std::string_view line) {
  return line.size() > 17 && line[17] == ',' &&
         line.substr(0, 17).find(',') == std::string_view::npos;
}

struct Slot {
  std::uint64_t key;
  std::string_view text;
};

std::uint64_t Key(std::string_view text) {
  std::uint64_t key = 0;
  std::memcpy(&key, text.data(), std::min<std::size_t>(text.size(), 8));
  return __builtin_bswap64(key);
}

void SortArea(const std::string& directory) {
  const std::string listing = directory + "/SFFILES.BBS";
  const std::string scratch = directory + "/sffiles.tmp";
  std::vector<std::string> headers;
  {
    const FileBytes bytes = ReadWhole(listing);
    BlockWriter entries(scratch);
    for (std::string_view line : Lines(bytes.view())) {
      if (IsEntry(line)) {
        entries.Line(line);
      } else {
        headers.emplace_back(line.substr(0, 80));
      }
    }
    entries.Finish(false);
  }
  const FileBytes entry_bytes = ReadWhole(scratch);
  std::vector<Slot> slots;
  for (std::string_view line : Lines(entry_bytes.view()))
    slots.push_back({Key(line), line});
  std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
    return a.key != b.key ? a.key < b.key : a.text < b.text;
  });
  const std::string fresh = directory + "/sffiles.new";
  BlockWriter out(fresh);
  for (const std::string& header : headers) out.Line(header);
  for (const Slot& slot : slots) out.Line(slot.text);
  out.Finish(true);
  if (::rename(fresh.c_str(), listing.c_str()) != 0) Fail(listing);
  if (::unlink(scratch.c_str()) != 0) Fail(scratch);
}

}  // namespace

int main(int argc, char** argv) {
  for (int n = 1; n < argc; ++n) SortArea(argv[n]);
  return 0;
}
